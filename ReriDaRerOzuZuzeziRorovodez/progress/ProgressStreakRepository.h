#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakModel.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakModel.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UUID.h"

namespace wotd {

// Where a missed day lies between streak days.
enum class GapKind {
    oneDay,          // the day before and the day after are streak days
    firstDayOfTwo,   // the day before and the day after next are streak days, the day after is not
    secondDayOfTwo,  // the day before last and the day after are streak days, the day before is not
};

// A missed day's gap with the streak days that border it (the earlier one first).
struct StreakGap {
    GapKind kind = GapKind::oneDay;
    std::string before;
    std::string after;

    friend bool operator==(const StreakGap&, const StreakGap&) = default;
};

// What the word-of-the-day widget's fire image shows: the stage the user is in (or about to reach) and,
// when a missed day could be restored, the stage restoring it would give.
struct ProgressStreakHint {
    std::optional<ProgressStreakType> current;
    std::optional<ProgressStreakType> restorable;

    friend bool operator==(const ProgressStreakHint&, const ProgressStreakHint&) = default;
};

// Progress streaks (stages of 4, 7 and then 14 days) and restorable missed days, computed from the
// `ProgressStreakObject` and `StreakObject` records of the shared database. Nothing is written. Holds no
// state; every reading call opens the database for the calling thread, so it may be used from any thread.
// "Now" is foundation::Clock and day keys are made in the device zone. Day steps are calendar days (from key
// to key), so a clock change neither repeats nor skips a day; see docs/widgets.md.
//
// A database that cannot be opened or read counts as an empty one: no hint (the widget shows `second`),
// no restorable day, empty date and record lists, false.
class ProgressStreakRepository {
  public:
    // Days back from today within which a missed day can still be restored.
    static constexpr int restoreWindowDays = 14;

    // The process-wide instance, created on first use (thread-safe).
    static ProgressStreakRepository& shared();

    // current = nextStageType(activeSessionDates()). restorable = nextStageType of the previous session's
    // dates, the active session's dates and restorableDay() together (distinct, sorted), present only when
    // there is a restorable day and canRestoreIntoProgress(it, active session dates) holds.
    ProgressStreakHint widgetHint() const;

    // isRestorableDay(shortDate, recentStreaks()).
    bool isDayRestorable(const std::string& shortDate) const;

    // The active record with the greatest createdDate (the first stored among equals); nullopt when none.
    std::optional<ProgressStreakObject> activeProgressStreak() const;

    // sessionId of the inactive record with the greatest createdDate (the first stored among equals);
    // nullopt when there is no inactive record.
    std::optional<foundation::UUID> lastInactiveSessionId() const;

    // Every record whose sessionId is one of `sessionIds`, in stored order.
    std::vector<ProgressStreakObject> progressStreaks(const std::vector<foundation::UUID>& sessionIds) const;

    // The updateShortDates of every record of the active session, concatenated (duplicates kept) and
    // sorted ascending; empty without an active record.
    std::vector<std::string> activeSessionDates() const;

    // The same for the session of lastInactiveSessionId().
    std::vector<std::string> previousSessionDates() const;

    // Splits the sorted dates into stages: `second` (4 days), `third` (7), then `spark` (14) repeatedly.
    // Each model is active, has a fresh random sessionId, createdDate = its first date, currentDays = its
    // number of dates, progress = currentDays / goalDays. The last stage may be incomplete.
    static std::vector<ProgressStreakModel> buildProgressStreaks(std::vector<std::string> dates);

    // The stage the user works on with these dates: the type of the last built stage, or the following
    // stage type when that one is complete; nullopt for no dates.
    static std::optional<ProgressStreakType> nextStageType(const std::vector<std::string>& dates);

    // The streak records dated from 14 days ago up to today (day keys compared as text), in stored order.
    std::vector<StreakModel> recentStreaks() const;

    // The gap that `date` (a day's start) would close among the streak days: one-day gap, first or second
    // day of a two-day gap (checked in that order), with its bordering days; nullopt when it is none.
    static std::optional<StreakGap> gapKind(foundation::Date date, const std::set<std::string>& streakDays);

    // Whether the missed day `shortDate` can be restored, given the recent streak days: it lies less than 14
    // calendar days back, has no record, closes a gap, and the gap touches the current run of streak days (or
    // there is no current run), or it connects through streak days to another such gap that touches it.
    static bool isRestorableDay(const std::string& shortDate, const std::vector<StreakModel>& streaks);

    // The most recent restorable day among the 14 days before today (yesterday first); nullopt when none.
    std::optional<std::string> restorableDay() const;

    // Whether restoring `shortDate` joins the progress dates: it closes a gap among all streak days up to
    // today and one of the gap's bordering days is among `progressDates`.
    bool canRestoreIntoProgress(const std::string& shortDate,
                                const std::set<std::string>& progressDates) const;

    // 4 for `second`, 7 for `third`, 14 for `spark`.
    static std::int64_t goalDays(ProgressStreakType type);

    // `third` after `second`; `spark` after `third` and after `spark`.
    static ProgressStreakType followingStage(ProgressStreakType type);
};

}  // namespace wotd
