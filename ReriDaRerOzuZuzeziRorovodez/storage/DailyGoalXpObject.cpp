#include "ReriDaRerOzuZuzeziRorovodez/storage/DailyGoalXpObject.h"

namespace wotd {

const objectstore::ClassDef<DailyGoalXpObject>& DailyGoalXpObject::schema() {
    static const objectstore::ClassDef<DailyGoalXpObject> def{"DailyGoalXpObject", [](auto& c) {
                                                                  using T = DailyGoalXpObject;
                                                                  c.property("shortDate", &T::shortDate,
                                                                             objectstore::PrimaryKey);
                                                                  c.property("goal", &T::goal);
                                                              }};
    return def;
}

}  // namespace wotd
