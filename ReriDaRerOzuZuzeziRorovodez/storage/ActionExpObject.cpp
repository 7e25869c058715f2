#include "ReriDaRerOzuZuzeziRorovodez/storage/ActionExpObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<ActionExpObject>& c) {
    using T = ActionExpObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("key", &T::key);
    c.property("baseValue", &T::baseValue);
    c.property("multiplier", &T::multiplier);
    c.property("boostMultiplier", &T::boostMultiplier);
    c.property("timestamp", &T::timestamp);
    c.property("version", &T::version);
    c.property("metadata", &T::metadata);
    c.property("isSynced", &T::isSynced);
}

}  // namespace

const objectstore::ClassDef<ActionExpObject>& ActionExpObject::schema() {
    static const objectstore::ClassDef<ActionExpObject> def{"ActionExpObject", declare};
    return def;
}

}  // namespace wotd
