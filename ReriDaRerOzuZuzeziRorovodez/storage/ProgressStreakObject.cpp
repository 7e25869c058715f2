#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<ProgressStreakObject>& c) {
    using T = ProgressStreakObject;
    c.property("type", &T::type);
    c.property("sessionId", &T::sessionId);
    c.property("progress", &T::progress);
    c.property("currentDays", &T::currentDays);
    c.property("goalDays", &T::goalDays);
    c.property("isActive", &T::isActive);
    c.property("createdDate", &T::createdDate);
    c.property("updateShortDates", &T::updateShortDates);
}

}  // namespace

const objectstore::ClassDef<ProgressStreakObject>& ProgressStreakObject::schema() {
    static const objectstore::ClassDef<ProgressStreakObject> def{"ProgressStreakObject", declare};
    return def;
}

ProgressStreakModel makeProgressStreakModel(const ProgressStreakObject& object) {
    return ProgressStreakModel{
        .type = fromText<ProgressStreakType>(object.type).value_or(ProgressStreakType::second),
        .sessionId = object.sessionId,
        .progress = object.progress,
        .currentDays = object.currentDays,
        .goalDays = object.goalDays,
        .isActive = object.isActive,
        .createdDate = object.createdDate,
        .updateShortDates = object.updateShortDates,
    };
}

}  // namespace wotd
