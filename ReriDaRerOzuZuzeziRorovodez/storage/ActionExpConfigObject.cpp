#include "ReriDaRerOzuZuzeziRorovodez/storage/ActionExpConfigObject.h"

namespace wotd {

const objectstore::ClassDef<ActionExpConfigObject>& ActionExpConfigObject::schema() {
    static const objectstore::ClassDef<ActionExpConfigObject> def{"ActionExpConfigObject", [](auto& c) {
                                                                      using T = ActionExpConfigObject;
                                                                      c.property("id", &T::id,
                                                                                 objectstore::PrimaryKey);
                                                                      c.property("key", &T::key);
                                                                      c.property("value", &T::value);
                                                                      c.property("version", &T::version);
                                                                  }};
    return def;
}

}  // namespace wotd
