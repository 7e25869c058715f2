#pragma once

// The streak reads of one word-of-the-day entry (current streak count, progress hint, week grid) with the
// fewest plain SQLite queries: two prepared statements on one connection (the streak days newest first,
// read until the run ends and the two-week window and the week are covered; the two sessions' dates) and
// day arithmetic on integers. The floor the benchmarks compare the repositories with.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DayNumbers.h"
#include "PlainSqlite.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/ProgressStreakRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakModel.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WeekDayStreak.h"

namespace benchsql {

struct StreakReads {
    int count = 0;
    wotd::ProgressStreakHint hint;
    std::vector<wotd::WeekDayStreak> grid;

    friend bool operator==(const StreakReads& a, const StreakReads& b) {
        return a.count == b.count && a.hint == b.hint &&
               std::equal(a.grid.begin(), a.grid.end(), b.grid.begin(), b.grid.end(),
                          [](const wotd::WeekDayStreak& x, const wotd::WeekDayStreak& y) {
                              return x.weekday == y.weekday && x.shortDate == y.shortDate &&
                                     x.streak == y.streak;
                          });
    }
};

class PlainStreakReader {
  public:
    // Reads as of `today` (days since 1970-01-01) from the connection, which must outlive the reader.
    PlainStreakReader(sqlite3* db, std::int64_t today)
        : today_(today),
          streaks_(db,
                   "SELECT shortDate, isSynced, isRestored FROM StreakObject WHERE shortDate <= ?1 "
                   "ORDER BY shortDate DESC"),
          sessions_(
              db,
              "WITH a AS (SELECT sessionId FROM ProgressStreakObject WHERE isActive = 1 AND createdDate = "
              "           (SELECT max(createdDate) FROM ProgressStreakObject WHERE isActive = 1) "
              "           ORDER BY _key LIMIT 1), "
              "     i AS (SELECT sessionId FROM ProgressStreakObject WHERE isActive = 0 AND createdDate = "
              "           (SELECT max(createdDate) FROM ProgressStreakObject WHERE isActive = 0) "
              "           ORDER BY _key LIMIT 1) "
              "SELECT p.sessionId IN a, l.value FROM ProgressStreakObject p "
              "JOIN \"ProgressStreakObject.updateShortDates\" l ON l.owner = p._key "
              "WHERE p.sessionId IN a OR p.sessionId IN i") {}

    StreakReads read() {
        using benchdays::keyOf;
        using wotd::ProgressStreakRepository;
        StreakReads r;
        // One pass over the streak days, newest first: the run back from today, the week, the two weeks
        // (and two days more, for the neighbours of a restorable day).
        const std::int64_t weekFirst = today_ - ((today_ + 4) % 7);  // 1970-01-01 was a Thursday
        const std::int64_t weekLast = weekFirst + 6,
                           windowFirst = today_ - ProgressStreakRepository::restoreWindowDays;
        std::map<std::int64_t, wotd::StreakModel> week;
        std::set<std::int64_t> recent, nearToday;
        std::int64_t expected = today_;
        bool counting = true;
        streaks_.bind(1, keyOf(std::max(today_, weekLast)));
        while (streaks_.step()) {
            const std::string key = streaks_.text(0);
            const auto day = benchdays::dayOf(key);
            if (!day) continue;
            if (*day >= weekFirst && *day <= weekLast)
                week.emplace(*day,
                             wotd::StreakModel{key, streaks_.integer(1) != 0, streaks_.integer(2) != 0});
            if (*day <= today_ && *day >= windowFirst) recent.insert(*day);
            if (*day <= today_ && *day >= windowFirst - 2) nearToday.insert(*day);
            if (counting && *day <= today_) {
                if (*day == expected || (*day == expected - 1 && expected == today_)) {
                    ++r.count;
                    expected = *day - 1;
                } else if (*day < expected) {
                    counting = false;
                }
            }
            if (!counting && *day < std::min(windowFirst - 2, weekFirst)) break;
        }
        streaks_.reset();
        for (std::int64_t d = weekFirst; d <= weekLast; ++d) {
            static const char* letters[] = {"S", "M", "T", "W", "T", "F", "S"};
            wotd::WeekDayStreak cell{
                .weekday = letters[d - weekFirst], .shortDate = keyOf(d), .streak = std::nullopt};
            if (auto it = week.find(d); it != week.end()) cell.streak = it->second;
            r.grid.push_back(std::move(cell));
        }

        std::vector<std::string> active, previous;
        while (sessions_.step()) (sessions_.integer(0) ? active : previous).push_back(sessions_.text(1));
        sessions_.reset();
        std::sort(active.begin(), active.end());
        r.hint.current = ProgressStreakRepository::nextStageType(active);
        if (const auto f = restorableDay(recent)) {
            const auto gap = gapOf(*f, nearToday);
            const std::set<std::string> progress(active.begin(), active.end());
            if (gap && (progress.contains(keyOf(gap->first)) || progress.contains(keyOf(gap->second)))) {
                std::set<std::string> joined(progress);
                joined.insert(previous.begin(), previous.end());
                joined.insert(keyOf(*f));
                r.hint.restorable = ProgressStreakRepository::nextStageType({joined.begin(), joined.end()});
            }
        }
        return r;
    }

  private:
    static std::optional<std::pair<std::int64_t, std::int64_t>> gapOf(std::int64_t d,
                                                                      const std::set<std::int64_t>& s) {
        if (s.contains(d - 1) && s.contains(d + 1)) return std::pair(d - 1, d + 1);
        if (s.contains(d - 1) && s.contains(d + 2)) return std::pair(d - 1, d + 2);
        if (s.contains(d - 2) && s.contains(d + 1)) return std::pair(d - 2, d + 1);
        return std::nullopt;
    }

    std::optional<std::int64_t> restorableDay(const std::set<std::int64_t>& s) const {
        std::set<std::int64_t> run;
        for (std::int64_t d = s.contains(today_) ? today_ : today_ - 1; s.contains(d); --d) run.insert(d);
        std::vector<std::pair<std::int64_t, std::pair<std::int64_t, std::int64_t>>> touching;
        for (std::int64_t d = today_ - 13; d <= today_; ++d)
            if (!s.contains(d))
                if (auto g = gapOf(d, s); g && (run.contains(g->first) || run.contains(g->second)))
                    touching.emplace_back(d, *g);
        for (std::int64_t k = today_ - 1; k >= today_ - 14; --k) {
            if (today_ - k >= 14 || s.contains(k)) continue;
            const auto gap = gapOf(k, s);
            if (!gap) continue;
            if (run.empty() || run.contains(gap->first) || run.contains(gap->second)) return k;
            std::set<std::int64_t> connected;
            std::vector<std::int64_t> work{gap->first, gap->second};
            for (std::size_t i = 0; i < work.size(); ++i) {
                if (!connected.insert(work[i]).second) continue;
                for (std::int64_t n : {work[i] - 1, work[i] + 1})
                    if (s.contains(n)) work.push_back(n);
            }
            for (const auto& [d, g] : touching)
                if (d != k && (connected.contains(g.first) || connected.contains(g.second))) return k;
        }
        return std::nullopt;
    }

    std::int64_t today_;
    Statement streaks_, sessions_;
};

}  // namespace benchsql
