#include "ReriDaRerOzuZuzeziRorovodez/storage/CoinTransactionObject.h"

namespace wotd {

const objectstore::ClassDef<CoinTransactionObject>& CoinTransactionObject::schema() {
    static const objectstore::ClassDef<CoinTransactionObject> def{"CoinTransactionObject", [](auto& c) {
                                                                      using T = CoinTransactionObject;
                                                                      c.property("id", &T::id,
                                                                                 objectstore::PrimaryKey);
                                                                      c.property("amount", &T::amount);
                                                                      c.property("date", &T::date);
                                                                      c.property("type", &T::type);
                                                                      c.property("fromType", &T::fromType);
                                                                      c.property("isSynced", &T::isSynced);
                                                                  }};
    return def;
}

}  // namespace wotd
