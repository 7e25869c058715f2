#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakType.h"
#include "platform/foundation/UUID.h"

namespace wotd {

// One progress streak, as a plain value. Equal when all eight fields are equal, `updateShortDates`
// element by element in order.
struct ProgressStreakModel {
    ProgressStreakType type = ProgressStreakType::second;
    foundation::UUID sessionId;
    double progress = 0;
    std::int64_t currentDays = 0;
    std::int64_t goalDays = 0;
    bool isActive = false;
    std::string createdDate;                    // the day key
    std::vector<std::string> updateShortDates;  // day keys, in stored order

    friend bool operator==(const ProgressStreakModel&, const ProgressStreakModel&) = default;
};

}  // namespace wotd
