#include "ReriDaRerOzuZuzeziRorovodez/storage/DailyGoalXpObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<DailyGoalXpObject>& c) {
    using T = DailyGoalXpObject;
    c.property("shortDate", &T::shortDate, objectstore::PrimaryKey);
    c.property("goal", &T::goal);
}

}  // namespace

const objectstore::ClassDef<DailyGoalXpObject>& DailyGoalXpObject::schema() {
    static const objectstore::ClassDef<DailyGoalXpObject> def{"DailyGoalXpObject", declare};
    return def;
}

}  // namespace wotd
