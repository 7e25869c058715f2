#pragma once

#include <string>

namespace wotd {

// One streak day, as a plain value copied out of the database.
struct StreakModel {
    std::string shortDate;  // the day key
    bool isSynced = false;
    bool isRestored = false;

    friend bool operator==(const StreakModel&, const StreakModel&) = default;
};

}  // namespace wotd
