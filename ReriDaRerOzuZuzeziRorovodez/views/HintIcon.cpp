#include "ReriDaRerOzuZuzeziRorovodez/views/HintIcon.h"

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/DesignTokens.h"
#include "platform/foundation/Clock.h"

namespace wotd {

std::string_view fireImageName(ProgressStreakType stage, bool missed) {
    switch (stage) {
        case ProgressStreakType::second:
            return missed ? ImageName::icFireFirstMissedSmall : ImageName::icFireFirstSmall;
        case ProgressStreakType::third:
            return missed ? ImageName::icFireSecondMissedSmall : ImageName::icFireSecondSmall;
        case ProgressStreakType::spark:
            return missed ? ImageName::icFireThirdMissedSmall : ImageName::icFireThirdSmall;
    }
    return missed ? ImageName::icFireFirstMissedSmall : ImageName::icFireFirstSmall;
}

bool isHintMissed(ProgressStreakType current, std::optional<ProgressStreakType> restorable,
                  bool hasStreakRecordToday) {
    if (!hasStreakRecordToday) return true;
    return restorable && *restorable != current;
}

std::string_view hintIconName(ProgressStreakType current, std::optional<ProgressStreakType> restorable,
                              bool hasStreakRecordToday) {
    const bool missed = isHintMissed(current, restorable, hasStreakRecordToday);
    const ProgressStreakType stage = missed && restorable ? *restorable : current;
    return fireImageName(stage, missed);
}

std::optional<bool> hasStreakRecordToday() {
    try {
        const std::string today = shortDate(foundation::Clock::now());
        const auto db = SharedDatabaseManager::openDatabase();
        for (const StreakObject& streak : db.objects<StreakObject>())
            if (streak.shortDate == today) return true;
        return false;
    } catch (...) {
        return std::nullopt;
    }
}

bool isHintMissed(ProgressStreakType current, std::optional<ProgressStreakType> restorable) {
    const auto today = hasStreakRecordToday();
    if (!today) return false;
    return isHintMissed(current, restorable, *today);
}

std::string_view hintIconName(ProgressStreakType current, std::optional<ProgressStreakType> restorable) {
    const auto today = hasStreakRecordToday();
    if (!today) return fireImageName(current, false);
    return hintIconName(current, restorable, *today);
}

}  // namespace wotd
