#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/WeekDayStreak.h"
#include "platform/foundation/Date.h"

namespace wotd {

// The day a week begins on.
enum class WeekStart { sunday, monday };

// First and last day key of a week.
struct WeekRange {
    std::string first;
    std::string last;

    friend bool operator==(const WeekRange&, const WeekRange&) = default;
};

// The daily streak as the widgets show it, read from the `StreakObject` records of the shared database. A
// record counts as a streak day whatever its flags say. Holds no state; every reading call opens the
// database for the calling thread, so it may be used from any thread.
//
// A database that cannot be opened or read counts as one without streak records: count 0, a grid whose
// cells carry no streak, no first streak day.
class StreakRepository {
  public:
    // The process-wide instance, created on first use (thread-safe).
    static StreakRepository& shared();

    // The number of consecutive calendar days with a record, counted back from today (device zone). A
    // missing record for today does not break the streak: today is then simply not counted, and the count
    // starts at yesterday. Each calendar day counts once, also across clock changes. Cost grows with the
    // length of the streak (one ordered scan of the day keys from today down, stopped at the first missing
    // day), not with the number of records.
    int currentStreakCount() const;

    // One cell per day of the week that contains `date` and begins on `start`, in day order, each with its
    // weekday letter, day key and the streak record of that day if any. Days are stepped by 24 hours from
    // the first day's midnight, so a week whose first day is 25 hours long holds that day twice (eight
    // cells) and one whose first day is 23 hours long holds seven.
    std::vector<WeekDayStreak> weekStreaks(WeekStart start, foundation::Date date) const;

    // The smallest day key among the streak records; nullopt when there are none.
    std::optional<std::string> firstStreakShortDate() const;

    // First and last day key of the week containing `date` in the current calendar: Sunday to Saturday, or
    // Monday to Sunday.
    static WeekRange weekRange(foundation::Date date, WeekStart start);

    // "S", "M", "T", "W", "T", "F", "S" for Sunday through Saturday in the current calendar.
    static std::string weekdayLetter(foundation::Date date);
};

}  // namespace wotd
