#include "ReriDaRerOzuZuzeziRorovodez/progress/ProgressStreakRepository.h"

#include <algorithm>
#include <map>
#include <utility>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeyCache.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/objectstore/Error.h"

namespace wotd {

namespace {

using Database = objectstore::Database;
using SortOrder = objectstore::SortOrder;
using Comparison = objectstore::Comparison;
using DaySet = std::set<std::string>;

// The day `days` calendar days before `today`; near the first day keys can name, the empty key (before
// every key).
std::string daysBefore(const std::string& today, int days) {
    return DayKeyCache::addingDays(today, -days).value_or("");
}

// The streak records whose day keys lie from `from` to `to`, in stored order: one range of the index.
std::vector<StreakObject> streaksBetween(const Database& db, const std::string& from, const std::string& to) {
    return db.objects<StreakObject>()
        .where(&StreakObject::shortDate, Comparison::greaterOrEqual, from)
        .where(&StreakObject::shortDate, Comparison::lessOrEqual, to)
        .toVector();
}

std::vector<StreakModel> modelsFrom(const std::vector<StreakObject>& streaks, const std::string& earliest) {
    std::vector<StreakModel> models;
    for (const auto& s : streaks)
        if (s.shortDate >= earliest) models.push_back(makeStreakModel(s));
    return models;
}

// The gap the day `key` names would close, from its two neighbours on each side (calendar days).
template <class InSet>
std::optional<StreakGap> classifyGap(std::string_view key, InSet&& inSet) {
    // A neighbour beyond the days keys can name is never a streak day.
    const auto near = [&](int days) { return DayKeyCache::addingDays(key, days).value_or(""); };
    const std::string twoBefore = near(-2), before = near(-1), after = near(1), twoAfter = near(2);
    const auto has = [&](const std::string& k) { return !k.empty() && inSet(k); };
    const bool hasBefore = has(before), hasAfter = has(after);
    if (hasBefore && hasAfter) return StreakGap{GapKind::oneDay, before, after};
    if (hasBefore && has(twoAfter)) return StreakGap{GapKind::firstDayOfTwo, before, twoAfter};
    if (has(twoBefore) && hasAfter) return StreakGap{GapKind::secondDayOfTwo, twoBefore, after};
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

std::vector<StreakModel> recentStreakModels(const Database& db, const std::string& today) {
    const std::string earliest = daysBefore(today, ProgressStreakRepository::restoreWindowDays);
    return modelsFrom(streaksBetween(db, earliest, today), earliest);
}

// What isRestorableDay needs of the recent streak days, worked out once for every day asked about. Every
// walk goes from day key to day key by calendar day, so clock changes neither repeat nor skip a day.
class Restoration {
  public:
    Restoration(const std::vector<StreakModel>& streaks, std::string today) : today_(std::move(today)) {
        for (const auto& s : streaks) streakDays_.insert(s.shortDate);

        // The run of streak days that ends today, or yesterday while today is not yet practised.
        for (auto day = contains(today_) ? std::optional(today_) : DayKeyCache::previousDayKey(today_);
             day && contains(*day); day = DayKeyCache::previousDayKey(*day))
            run_.insert(*day);

        for (int back = ProgressStreakRepository::restoreWindowDays - 1; back >= 0; --back) {
            const auto key = DayKeyCache::addingDays(today_, -back);
            if (!key || contains(*key)) continue;
            if (auto gap = gapOf(*key); gap && (inRun(gap->before) || inRun(gap->after)))
                gapsTouchingRun_.emplace_back(*key, *gap);
        }
    }

    bool isRestorable(const std::string& shortDate) const {
        const auto age = DayKeyCache::daysBetween(shortDate, today_);
        if (!age || *age >= ProgressStreakRepository::restoreWindowDays) return false;
        if (contains(shortDate)) return false;
        const auto gap = gapOf(shortDate);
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
    std::optional<StreakGap> gapOf(std::string_view key) const {
        return classifyGap(key, [&](const std::string& k) { return contains(k); });
    }

    // Every streak day reachable from the start days through neighbouring streak days.
    DaySet connectedDays(std::vector<std::string> work) const {
        DaySet visited;
        for (std::size_t i = 0; i < work.size(); ++i) {
            const std::string key = work[i];
            if (!visited.insert(key).second) continue;
            for (int direction : {-1, 1})
                if (auto next = DayKeyCache::addingDays(key, direction); next && contains(*next))
                    work.push_back(std::move(*next));
        }
        return visited;
    }

    std::string today_;
    DaySet streakDays_;
    DaySet run_;
    std::vector<std::pair<std::string, StreakGap>> gapsTouchingRun_;
};

// The latest restorable day of the two weeks before today.
std::optional<std::string> findRestorableDay(const std::vector<StreakModel>& recent,
                                             const std::string& today) {
    const Restoration restoration(recent, today);
    for (int back = 1; back <= ProgressStreakRepository::restoreWindowDays; ++back) {
        const auto key = DayKeyCache::addingDays(today, -back);
        if (key && restoration.isRestorable(*key)) return key;
    }
    return std::nullopt;
}

// Whether the gap `shortDate` would close touches a progress date; `isStreakDay` answers for the day's four
// neighbours (a day after today is never a streak day).
template <class IsStreakDay>
bool restoresIntoProgress(const std::string& shortDate, const DaySet& progressDates,
                          IsStreakDay&& isStreakDay) {
    const auto gap = classifyGap(shortDate, isStreakDay);
    return gap && (progressDates.contains(gap->before) || progressDates.contains(gap->after));
}

// Today's day key in the device zone.
std::string todayKey() {
    return shortDate(foundation::Clock::now());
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
            const std::string today = todayKey();
            const std::vector<std::string> progress = activeDates(db);
            ProgressStreakHint hint{.current = nextStageType(progress), .restorable = std::nullopt};

            // One range read serves the whole hint: the window, and two days more for the gap neighbours of
            // a restorable day (at most the window's length back).
            const int reach = ProgressStreakRepository::restoreWindowDays + 2;
            const std::vector<StreakObject> recent = streaksBetween(db, daysBefore(today, reach), today);
            DaySet recentDays;
            for (const auto& s : recent) recentDays.insert(s.shortDate);

            const auto restorable = findRestorableDay(
                modelsFrom(recent, daysBefore(today, ProgressStreakRepository::restoreWindowDays)), today);
            if (!restorable ||
                !restoresIntoProgress(*restorable, DaySet(progress.begin(), progress.end()),
                                      [&](const std::string& key) { return recentDays.contains(key); }))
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
        return recentStreakModels(SharedDatabaseManager::openDatabase(), todayKey());
    });
}

std::optional<StreakGap> ProgressStreakRepository::gapKind(foundation::Date date,
                                                           const std::set<std::string>& streakDays) {
    return classifyGap(shortDate(date), [&](const std::string& key) { return streakDays.contains(key); });
}

bool ProgressStreakRepository::isRestorableDay(const std::string& shortDate,
                                               const std::vector<StreakModel>& streaks) {
    return Restoration(streaks, todayKey()).isRestorable(shortDate);
}

std::optional<std::string> ProgressStreakRepository::restorableDay() const {
    return orWhenUnreadable(std::optional<std::string>(), [] {
        const std::string today = todayKey();
        return findRestorableDay(recentStreakModels(SharedDatabaseManager::openDatabase(), today), today);
    });
}

bool ProgressStreakRepository::canRestoreIntoProgress(const std::string& shortDate,
                                                      const std::set<std::string>& progressDates) const {
    return orWhenUnreadable(false, [&] {
        const auto db = SharedDatabaseManager::openDatabase();
        const std::string today = todayKey();
        return db.read([&] {
            return restoresIntoProgress(shortDate, progressDates, [&](const std::string& key) {
                return key <= today &&
                       !db.objects<StreakObject>().where(&StreakObject::shortDate, key).empty();
            });
        });
    });
}

}  // namespace wotd
