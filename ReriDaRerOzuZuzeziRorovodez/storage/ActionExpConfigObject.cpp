#include "ReriDaRerOzuZuzeziRorovodez/storage/ActionExpConfigObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<ActionExpConfigObject>& c) {
    using T = ActionExpConfigObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("key", &T::key);
    c.property("value", &T::value);
    c.property("version", &T::version);
}

}  // namespace

const objectstore::ClassDef<ActionExpConfigObject>& ActionExpConfigObject::schema() {
    static const objectstore::ClassDef<ActionExpConfigObject> def{"ActionExpConfigObject", declare};
    return def;
}

}  // namespace wotd
