#pragma once

#include <optional>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakModel.h"

namespace wotd {

// One cell of the week grid. Deliberately without equality or hashing.
struct WeekDayStreak {
    std::string weekday;                // the weekday label
    std::string shortDate;              // the day key
    std::optional<StreakModel> streak;  // present when the day has a streak record
};

}  // namespace wotd
