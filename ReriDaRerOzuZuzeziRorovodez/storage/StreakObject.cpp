#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<StreakObject>& c) {
    using T = StreakObject;
    c.property("shortDate", &T::shortDate, objectstore::PrimaryKey);
    c.property("isSynced", &T::isSynced);
    c.property("isRestored", &T::isRestored);
}

}  // namespace

const objectstore::ClassDef<StreakObject>& StreakObject::schema() {
    static const objectstore::ClassDef<StreakObject> def{"StreakObject", declare};
    return def;
}

StreakModel makeStreakModel(const StreakObject& object) {
    return StreakModel{
        .shortDate = object.shortDate, .isSynced = object.isSynced, .isRestored = object.isRestored};
}

}  // namespace wotd
