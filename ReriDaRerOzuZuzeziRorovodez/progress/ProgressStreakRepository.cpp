#include "ReriDaRerOzuZuzeziRorovodez/progress/ProgressStreakRepository.h"

#include <algorithm>
#include <map>
#include <utility>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeyCache.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/ResultsPaging.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/objectstore/Error.h"

namespace wotd {

namespace {

using Database = objectstore::Database;
using SortOrder = objectstore::SortOrder;
using DaySet = std::set<std::string>;

// Streak records are read newest first; a page this size covers the two-week window in one read.
constexpr std::size_t recentPage = 32;

template <class InSet>
std::optional<StreakGap> classifyGap(DayKeyCache& days, foundation::Date date, InSet&& inSet) {
    const std::string twoBefore = days.key(days.step(date, -2));
    const std::string before = days.key(days.step(date, -1));
    const std::string after = days.key(days.step(date, 1));
    const std::string twoAfter = days.key(days.step(date, 2));
    const bool hasBefore = inSet(before), hasAfter = inSet(after);
    if (hasBefore && hasAfter) return StreakGap{GapKind::oneDay, before, after};
    if (hasBefore && inSet(twoAfter)) return StreakGap{GapKind::firstDayOfTwo, before, twoAfter};
    if (inSet(twoBefore) && hasAfter) return StreakGap{GapKind::secondDayOfTwo, twoBefore, after};
    return std::nullopt;
}

// The record chosen among those with the given activity: greatest createdDate, the first stored among
// equals.
std::optional<ProgressStreakObject> latestRecord(const Database& db, bool isActive) {
    const auto records = db.objects<ProgressStreakObject>().where(&ProgressStreakObject::isActive, isActive);
    const auto newest = records.sorted(&ProgressStreakObject::createdDate, SortOrder::descending).first();
    if (!newest) return std::nullopt;
    return records.where(&ProgressStreakObject::createdDate, newest->createdDate).first();
}

std::vector<ProgressStreakObject> recordsOfSessions(const Database& db,
                                                    const std::vector<foundation::UUID>& sessionIds) {
    std::map<objectstore::ObjectKey, ProgressStreakObject> byKey;  // stored order
    std::set<foundation::UUID> seen;
    for (const auto& id : sessionIds) {
        if (!seen.insert(id).second) continue;
        for (const auto& record :
             db.objects<ProgressStreakObject>().where(&ProgressStreakObject::sessionId, id))
            byKey.emplace(record._key, record);
    }
    std::vector<ProgressStreakObject> out;
    out.reserve(byKey.size());
    for (auto& [key, record] : byKey) out.push_back(std::move(record));
    return out;
}

std::vector<std::string> sessionDates(const Database& db, const std::optional<foundation::UUID>& sessionId) {
    std::vector<std::string> dates;
    if (!sessionId) return dates;
    for (const auto& record : recordsOfSessions(db, {*sessionId}))
        dates.insert(dates.end(), record.updateShortDates.begin(), record.updateShortDates.end());
    std::sort(dates.begin(), dates.end());
    return dates;
}

std::vector<std::string> activeDates(const Database& db) {
    const auto active = latestRecord(db, true);
    return sessionDates(db, active ? std::optional(active->sessionId) : std::nullopt);
}

std::vector<std::string> previousDates(const Database& db) {
    const auto inactive = latestRecord(db, false);
    return sessionDates(db, inactive ? std::optional(inactive->sessionId) : std::nullopt);
}

std::vector<StreakModel> recentStreakModels(const Database& db, DayKeyCache& days, foundation::Date now) {
    const std::string today = days.key(now);
    const std::string earliest = days.key(days.step(now, -ProgressStreakRepository::restoreWindowDays));
    std::vector<StreakObject> inWindow;
    visitLeading(db.objects<StreakObject>().sorted(&StreakObject::shortDate, SortOrder::descending),
                 recentPage, [&](const StreakObject& s) {
                     if (s.shortDate < earliest) return false;
                     if (s.shortDate <= today) inWindow.push_back(s);
                     return true;
                 });
    std::sort(inWindow.begin(), inWindow.end(),
              [](const StreakObject& a, const StreakObject& b) { return a._key < b._key; });
    std::vector<StreakModel> models;
    models.reserve(inWindow.size());
    for (const auto& s : inWindow) models.push_back(makeStreakModel(s));
    return models;
}

// What isRestorableDay needs of the recent streak days, worked out once for every day asked about.
class Restoration {
  public:
    Restoration(DayKeyCache& days, const std::vector<StreakModel>& streaks, foundation::Date now)
        : now_(now), days_(days) {
        for (const auto& s : streaks) streakDays_.insert(s.shortDate);
        today_ = days_.key(now_);

        // The current instant stands for the present moment in UTC.
        for (foundation::Date day = contains(days_.key(now_)) ? now_ : days_.step(now_, -1);
             contains(days_.key(day)); day = days_.step(day, -1))
            run_.insert(days_.key(day));

        for (foundation::Date day = days_.step(now_, -(ProgressStreakRepository::restoreWindowDays - 1));
             days_.key(day) <= today_; day = days_.step(day, 1)) {
            const std::string key = days_.key(day);
            if (contains(key)) continue;
            if (auto gap = gapOf(days_.date(key)); gap && (inRun(gap->before) || inRun(gap->after)))
                gapsTouchingRun_.emplace_back(key, *gap);
        }
    }

    bool isRestorable(const std::string& shortDate) {
        const foundation::Date date = days_.date(shortDate);
        const auto wholeDays = days_.localCalendar().daysBetween(date, now_);
        if (wholeDays && *wholeDays >= ProgressStreakRepository::restoreWindowDays) return false;
        if (contains(shortDate)) return false;
        const auto gap = gapOf(date);
        if (!gap) return false;
        if (run_.empty()) return true;
        if (inRun(gap->before) || inRun(gap->after)) return true;

        const DaySet connected = connectedDays({gap->before, gap->after});
        for (const auto& [key, other] : gapsTouchingRun_) {
            if (key == shortDate) continue;
            if (connected.contains(other.before) || connected.contains(other.after)) return true;
        }
        return false;
    }

  private:
    bool contains(const std::string& key) const { return streakDays_.contains(key); }
    bool inRun(const std::string& key) const { return run_.contains(key); }
    std::optional<StreakGap> gapOf(foundation::Date date) {
        return classifyGap(days_, date, [&](const std::string& key) { return contains(key); });
    }

    // Every streak day reachable from the start days through neighbouring streak days.
    DaySet connectedDays(std::vector<std::string> work) {
        DaySet visited;
        for (std::size_t i = 0; i < work.size(); ++i) {
            const std::string key = work[i];
            if (!visited.insert(key).second) continue;
            const foundation::Date date = days_.date(key);
            for (int direction : {-1, 1})
                if (const std::string& next = days_.key(days_.step(date, direction)); contains(next))
                    work.push_back(next);
        }
        return visited;
    }

    foundation::Date now_;
    DayKeyCache& days_;
    DaySet streakDays_;
    std::string today_;
    DaySet run_;
    std::vector<std::pair<std::string, StreakGap>> gapsTouchingRun_;
};

std::optional<std::string> findRestorableDay(const Database& db, DayKeyCache& days, foundation::Date now) {
    Restoration restoration(days, recentStreakModels(db, days, now), now);
    const foundation::Date windowStart = days.step(now, -ProgressStreakRepository::restoreWindowDays);
    for (int n = ProgressStreakRepository::restoreWindowDays - 1; n >= 0; --n) {
        const std::string key = days.key(days.step(windowStart, n));
        if (restoration.isRestorable(key)) return key;
    }
    return std::nullopt;
}

bool restoresIntoProgress(const Database& db, DayKeyCache& days, foundation::Date now,
                          const std::string& shortDate, const DaySet& progressDates) {
    const std::string today = days.key(now);
    // Only the four neighbours of the day decide its gap: look them up instead of reading every record.
    const auto isStreakDay = [&](const std::string& key) {
        return key <= today && !db.objects<StreakObject>().where(&StreakObject::shortDate, key).empty();
    };
    const auto gap = classifyGap(days, days.date(shortDate), isStreakDay);
    return gap && (progressDates.contains(gap->before) || progressDates.contains(gap->after));
}

template <class T, class F>
T orWhenUnreadable(T fallback, F&& read) {
    try {
        return read();
    } catch (const objectstore::Error&) {
        return fallback;
    }
}

}  // namespace

ProgressStreakRepository& ProgressStreakRepository::shared() {
    static ProgressStreakRepository instance;
    return instance;
}

std::int64_t ProgressStreakRepository::goalDays(ProgressStreakType type) {
    switch (type) {
        case ProgressStreakType::second:
            return 4;
        case ProgressStreakType::third:
            return 7;
        case ProgressStreakType::spark:
            return 14;
    }
    return 4;
}

ProgressStreakType ProgressStreakRepository::followingStage(ProgressStreakType type) {
    return type == ProgressStreakType::second ? ProgressStreakType::third : ProgressStreakType::spark;
}

ProgressStreakHint ProgressStreakRepository::widgetHint() const {
    return orWhenUnreadable(ProgressStreakHint{}, [] {
        const auto db = SharedDatabaseManager::openDatabase();
        // One read transaction for all the hint's reads (sessions, recent days, gap lookups).
        return db.read([&] {
            const foundation::Date now = foundation::Clock::now();
            DayKeyCache days;
            const std::vector<std::string> progress = activeDates(db);
            ProgressStreakHint hint{.current = nextStageType(progress), .restorable = std::nullopt};

            const auto restorable = findRestorableDay(db, days, now);
            if (!restorable ||
                !restoresIntoProgress(db, days, now, *restorable, DaySet(progress.begin(), progress.end())))
                return hint;

            DaySet joined(progress.begin(), progress.end());
            const std::vector<std::string> previous = previousDates(db);
            joined.insert(previous.begin(), previous.end());
            joined.insert(*restorable);
            hint.restorable = nextStageType(std::vector<std::string>(joined.begin(), joined.end()));
            return hint;
        });
    });
}

bool ProgressStreakRepository::isDayRestorable(const std::string& shortDate) const {
    return isRestorableDay(shortDate, recentStreaks());
}

std::optional<ProgressStreakObject> ProgressStreakRepository::activeProgressStreak() const {
    return orWhenUnreadable(std::optional<ProgressStreakObject>(),
                            [] { return latestRecord(SharedDatabaseManager::openDatabase(), true); });
}

std::optional<foundation::UUID> ProgressStreakRepository::lastInactiveSessionId() const {
    return orWhenUnreadable(std::optional<foundation::UUID>(), []() -> std::optional<foundation::UUID> {
        if (auto record = latestRecord(SharedDatabaseManager::openDatabase(), false))
            return record->sessionId;
        return std::nullopt;
    });
}

std::vector<ProgressStreakObject> ProgressStreakRepository::progressStreaks(
    const std::vector<foundation::UUID>& sessionIds) const {
    return orWhenUnreadable(std::vector<ProgressStreakObject>(), [&] {
        return recordsOfSessions(SharedDatabaseManager::openDatabase(), sessionIds);
    });
}

std::vector<std::string> ProgressStreakRepository::activeSessionDates() const {
    return orWhenUnreadable(std::vector<std::string>(),
                            [] { return activeDates(SharedDatabaseManager::openDatabase()); });
}

std::vector<std::string> ProgressStreakRepository::previousSessionDates() const {
    return orWhenUnreadable(std::vector<std::string>(),
                            [] { return previousDates(SharedDatabaseManager::openDatabase()); });
}

std::vector<ProgressStreakModel> ProgressStreakRepository::buildProgressStreaks(
    std::vector<std::string> dates) {
    std::sort(dates.begin(), dates.end());
    std::vector<ProgressStreakModel> models;
    ProgressStreakType type = ProgressStreakType::second;
    for (std::size_t position = 0; position < dates.size();) {
        const std::int64_t goal = goalDays(type);
        const std::size_t n = std::min(static_cast<std::size_t>(goal), dates.size() - position);
        ProgressStreakModel model;
        model.type = type;
        model.sessionId = foundation::UUID::random();
        model.progress = std::min(static_cast<double>(n) / static_cast<double>(goal), 1.0);
        model.currentDays = static_cast<std::int64_t>(n);
        model.goalDays = goal;
        model.isActive = true;
        model.updateShortDates.assign(dates.begin() + static_cast<std::ptrdiff_t>(position),
                                      dates.begin() + static_cast<std::ptrdiff_t>(position + n));
        model.createdDate = model.updateShortDates.front();
        models.push_back(std::move(model));
        position += n;
        type = followingStage(type);
    }
    return models;
}

std::optional<ProgressStreakType> ProgressStreakRepository::nextStageType(
    const std::vector<std::string>& dates) {
    const auto models = buildProgressStreaks(dates);
    if (models.empty()) return std::nullopt;
    const auto& last = models.back();
    return last.progress == 1.0 ? followingStage(last.type) : last.type;
}

std::vector<StreakModel> ProgressStreakRepository::recentStreaks() const {
    return orWhenUnreadable(std::vector<StreakModel>(), [] {
        DayKeyCache days;
        return recentStreakModels(SharedDatabaseManager::openDatabase(), days, foundation::Clock::now());
    });
}

std::optional<StreakGap> ProgressStreakRepository::gapKind(foundation::Date date,
                                                           const std::set<std::string>& streakDays) {
    DayKeyCache days;
    return classifyGap(days, date, [&](const std::string& key) { return streakDays.contains(key); });
}

bool ProgressStreakRepository::isRestorableDay(const std::string& shortDate,
                                               const std::vector<StreakModel>& streaks) {
    DayKeyCache days;
    return Restoration(days, streaks, foundation::Clock::now()).isRestorable(shortDate);
}

std::optional<std::string> ProgressStreakRepository::restorableDay() const {
    return orWhenUnreadable(std::optional<std::string>(), [] {
        DayKeyCache days;
        return findRestorableDay(SharedDatabaseManager::openDatabase(), days, foundation::Clock::now());
    });
}

bool ProgressStreakRepository::canRestoreIntoProgress(const std::string& shortDate,
                                                      const std::set<std::string>& progressDates) const {
    return orWhenUnreadable(false, [&] {
        DayKeyCache days;
        return restoresIntoProgress(SharedDatabaseManager::openDatabase(), days, foundation::Clock::now(),
                                    shortDate, progressDates);
    });
}

}  // namespace wotd
