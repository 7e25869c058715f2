#pragma once

#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakModel.h"

namespace wotd {

// Streak freezes: the streak days that were restored rather than practised. Holds no state; every call
// opens the shared database for the calling thread. No widget flow uses it.
class FreezedStreakService {
  public:
    // The process-wide instance, created on first use (thread-safe).
    static FreezedStreakService& shared();

    // The streak records marked restored, in stored order; empty when the database cannot be opened or read.
    std::vector<StreakModel> freezedDays() const;
};

}  // namespace wotd
