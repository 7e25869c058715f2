#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/TodayCardObject.h"

namespace wotd {

// The cards of the today feed (`TodayCardObject` records of the shared database), read only. Holds no
// state; every call opens the database for the calling thread. No widget flow uses it.
// A database that cannot be opened or read counts as an empty one.
class TodayCardRepository {
  public:
    // The process-wide instance, created on first use (thread-safe).
    static TodayCardRepository& shared();

    // Every card, in stored order.
    std::vector<TodayCardObject> cards() const;
    // The card with this id; nullopt when there is none.
    std::optional<TodayCardObject> card(std::int64_t id) const;
};

}  // namespace wotd
