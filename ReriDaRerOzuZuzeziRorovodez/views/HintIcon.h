#pragma once

#include <optional>
#include <string_view>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakType.h"

namespace wotd {

// The fire image of the streak badge, for a hint (`current` stage, `restorable` stage or none).
//
// Missed: there is no streak record for today yet, or `restorable` is present and differs from `current`.
// The stage shown is `restorable` when missed and present, else `current`; its image is "icFireFirst",
// "icFireSecond" or "icFireThird" (for `second`, `third`, `spark`) followed by "MissedSmall" when missed,
// else "Small".

// The image for a stage.
std::string_view fireImageName(ProgressStreakType stage, bool missed);

// The rule above with the streak record of today given.
bool isHintMissed(ProgressStreakType current, std::optional<ProgressStreakType> restorable,
                  bool hasStreakRecordToday);
std::string_view hintIconName(ProgressStreakType current, std::optional<ProgressStreakType> restorable,
                              bool hasStreakRecordToday);

// Whether a StreakObject of the shared database has today's day key (device zone, foundation::Clock).
// Opens the database on the calling thread; nullopt when it cannot be opened or read.
std::optional<bool> hasStreakRecordToday();

// The rule above, reading today's streak record from the shared database now. When the database cannot
// be read the hint counts as not missed.
bool isHintMissed(ProgressStreakType current, std::optional<ProgressStreakType> restorable);
std::string_view hintIconName(ProgressStreakType current, std::optional<ProgressStreakType> restorable);

// The same for any hint record with `current` and `restorable` (the word-of-the-day entry's `hint`).
template <class Hint>
requires requires(const Hint& h) {
    ProgressStreakType(h.current);
    std::optional<ProgressStreakType>(h.restorable);
}
bool isHintMissed(const Hint& hint) {
    return isHintMissed(hint.current, hint.restorable);
}
template <class Hint>
requires requires(const Hint& h) {
    ProgressStreakType(h.current);
    std::optional<ProgressStreakType>(h.restorable);
}
std::string_view hintIconName(const Hint& hint) {
    return hintIconName(hint.current, hint.restorable);
}

}  // namespace wotd
