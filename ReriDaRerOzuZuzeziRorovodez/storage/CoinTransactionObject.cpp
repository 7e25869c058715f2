#include "ReriDaRerOzuZuzeziRorovodez/storage/CoinTransactionObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<CoinTransactionObject>& c) {
    using T = CoinTransactionObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("amount", &T::amount);
    c.property("date", &T::date);
    c.property("type", &T::type);
    c.property("fromType", &T::fromType);
    c.property("isSynced", &T::isSynced);
}

}  // namespace

const objectstore::ClassDef<CoinTransactionObject>& CoinTransactionObject::schema() {
    static const objectstore::ClassDef<CoinTransactionObject> def{"CoinTransactionObject", declare};
    return def;
}

}  // namespace wotd
