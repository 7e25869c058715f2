// The streak reads of one word-of-the-day entry (current streak count, progress hint, week grid) as the
// number of streak records grows: 100, 1,000 and 10,000 records, all one unbroken run ending yesterday
// (today not practised yet), so the count walks every record.
//
// Four ways to the same answer, checked equal before timing:
//  - the repositories, each operation opening the shared database as the extension does;
//  - plain SQLite, the fewest queries: two prepared statements (the streak days newest first, read until
//    the run ends and the two-week window and the week are covered; the two sessions' dates), integer day
//    arithmetic; once on a connection kept open, once opening and preparing per request;
//  - the linear scans as the algorithms read literally: every operation opens the database and reads all
//    records once, then each lookup by day key is a search through all of them, and every day step goes
//    through the GMT calendar and the device-zone day key.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DayNumbers.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/ProgressStreakRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/StreakRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/TimeZone.h"

namespace {

namespace fs = std::filesystem;
using namespace wotd;
using benchdays::dayOf;
using benchdays::daysFromCivil;
using benchdays::keyOf;
using Component = foundation::Calendar::Component;

// Wednesday 20 March 2024, 14:37:12 in Berlin: no clock change within the weeks the reads look at.
const std::int64_t today = daysFromCivil(2024, 3, 20);
constexpr const char* nowText = "2024-03-20T14:37:12+01:00";

struct StreakReads {
    int count = 0;
    ProgressStreakHint hint;
    std::vector<WeekDayStreak> grid;

    friend bool operator==(const StreakReads& a, const StreakReads& b) {
        return a.count == b.count && a.hint == b.hint &&
               std::equal(a.grid.begin(), a.grid.end(), b.grid.begin(), b.grid.end(),
                          [](const WeekDayStreak& x, const WeekDayStreak& y) {
                              return x.weekday == y.weekday && x.shortDate == y.shortDate &&
                                     x.streak == y.streak;
                          });
    }
};

// ---- the data set: `records` streak days ending yesterday, an active session over the last 40 of them
// (or all), and one finished session before it ----

class Container {
  public:
    explicit Container(int records) {
        std::string pattern = (fs::temp_directory_path() / "wotd-streak-curve-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        use();
        fill(records);
    }
    ~Container() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    void use() const {
        foundation::AppGroups::setRoot(root_);
        foundation::TimeZone::setCurrent(*foundation::TimeZone::named("Europe/Berlin"));
        foundation::Clock::setFixed(*foundation::parseISO8601(nowText));
    }
    fs::path file() const {
        return root_ / std::string(SharedDatabaseManager::groupIdentifier) /
               std::string(SharedDatabaseManager::fileName);
    }

  private:
    static void addSession(objectstore::Database& db, std::int64_t firstDay, std::int64_t lastDay,
                           bool isActive) {
        const auto id = foundation::UUID::random();
        std::int64_t day = firstDay;
        for (int stage = 0; day <= lastDay; ++stage) {
            const int goal = stage == 0 ? 4 : stage == 1 ? 7 : 14;
            ProgressStreakObject p;
            p.type = stage == 0 ? "second" : stage == 1 ? "third" : "spark";
            p.sessionId = id;
            p.isActive = isActive;
            p.goalDays = goal;
            p.createdDate = keyOf(day);
            for (int i = 0; i < goal && day <= lastDay; ++i) p.updateShortDates.push_back(keyOf(day++));
            p.currentDays = static_cast<std::int64_t>(p.updateShortDates.size());
            p.progress = static_cast<double>(p.currentDays) / goal;
            db.add(p);
        }
    }

    static void fill(int records) {
        auto db = SharedDatabaseManager::openDatabase();
        db.write([&] {
            const std::int64_t first = today - records;
            for (std::int64_t d = first; d < today; ++d) {
                StreakObject s;
                s.shortDate = keyOf(d);
                s.isSynced = d % 3 != 0;
                s.isRestored = d % 17 == 0;
                db.add(s);
            }
            const std::int64_t activeFirst = std::max(first, today - 40);
            if (activeFirst - first >= 2) addSession(db, first, activeFirst - 1, false);
            addSession(db, activeFirst, today - 1, true);
        });
    }

    fs::path root_;
};

// ---- through the repositories ----

StreakReads throughRepositories() {
    StreakReads r;
    r.count = StreakRepository::shared().currentStreakCount();
    r.hint = ProgressStreakRepository::shared().widgetHint();
    r.grid = StreakRepository::shared().weekStreaks(WeekStart::sunday, foundation::Clock::now());
    return r;
}

// ---- plain SQLite ----

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void bind(int i, const std::string& text) {
        sqlite3_bind_text(stmt_, i, text.c_str(), -1, SQLITE_TRANSIENT);
    }
    bool step() { return sqlite3_step(stmt_) == SQLITE_ROW; }
    std::string text(int i) const {
        const auto* t = sqlite3_column_text(stmt_, i);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
    std::int64_t integer(int i) const { return sqlite3_column_int64(stmt_, i); }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

class PlainReader {
  public:
    explicit PlainReader(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + file.string());
        }
        streaks_ = std::make_unique<Statement>(db_,
                                               "SELECT shortDate, isSynced, isRestored FROM StreakObject "
                                               "WHERE shortDate <= ?1 ORDER BY shortDate DESC");
        sessions_ = std::make_unique<Statement>(
            db_,
            "WITH a AS (SELECT sessionId FROM ProgressStreakObject WHERE isActive = 1 AND createdDate = "
            "           (SELECT max(createdDate) FROM ProgressStreakObject WHERE isActive = 1) "
            "           ORDER BY _key LIMIT 1), "
            "     i AS (SELECT sessionId FROM ProgressStreakObject WHERE isActive = 0 AND createdDate = "
            "           (SELECT max(createdDate) FROM ProgressStreakObject WHERE isActive = 0) "
            "           ORDER BY _key LIMIT 1) "
            "SELECT p.sessionId IN a, l.value FROM ProgressStreakObject p "
            "JOIN \"ProgressStreakObject.updateShortDates\" l ON l.owner = p._key "
            "WHERE p.sessionId IN a OR p.sessionId IN i");
    }
    ~PlainReader() {
        streaks_.reset();
        sessions_.reset();
        sqlite3_close(db_);
    }
    PlainReader(const PlainReader&) = delete;
    PlainReader& operator=(const PlainReader&) = delete;

    StreakReads read() {
        StreakReads r;
        // One pass over the streak days, newest first: the run back from today, the week, the two weeks
        // (and two days more, for the neighbours of a restorable day).
        const std::int64_t weekFirst = today - ((today + 4) % 7);  // 1970-01-01 was a Thursday
        const std::int64_t weekLast = weekFirst + 6,
                           windowFirst = today - ProgressStreakRepository::restoreWindowDays;
        std::map<std::int64_t, StreakModel> week;
        std::set<std::int64_t> recent, nearToday;
        std::int64_t expected = today;
        bool counting = true;
        streaks_->bind(1, keyOf(std::max(today, weekLast)));
        while (streaks_->step()) {
            const std::string key = streaks_->text(0);
            const auto day = dayOf(key);
            if (!day) continue;
            if (*day >= weekFirst && *day <= weekLast)
                week.emplace(*day, StreakModel{key, streaks_->integer(1) != 0, streaks_->integer(2) != 0});
            if (*day <= today && *day >= windowFirst) recent.insert(*day);
            if (*day <= today && *day >= windowFirst - 2) nearToday.insert(*day);
            if (counting && *day <= today) {
                if (*day == expected || (*day == expected - 1 && expected == today)) {
                    ++r.count;
                    expected = *day - 1;
                } else if (*day < expected) {
                    counting = false;
                }
            }
            if (!counting && *day < std::min(windowFirst - 2, weekFirst)) break;
        }
        streaks_->reset();
        for (std::int64_t d = weekFirst; d <= weekLast; ++d) {
            static const char* letters[] = {"S", "M", "T", "W", "T", "F", "S"};
            WeekDayStreak cell{
                .weekday = letters[d - weekFirst], .shortDate = keyOf(d), .streak = std::nullopt};
            if (auto it = week.find(d); it != week.end()) cell.streak = it->second;
            r.grid.push_back(std::move(cell));
        }

        std::vector<std::string> active, previous;
        while (sessions_->step()) (sessions_->integer(0) ? active : previous).push_back(sessions_->text(1));
        sessions_->reset();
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

    static std::optional<std::int64_t> restorableDay(const std::set<std::int64_t>& s) {
        std::set<std::int64_t> run;
        for (std::int64_t d = s.contains(today) ? today : today - 1; s.contains(d); --d) run.insert(d);
        std::vector<std::pair<std::int64_t, std::pair<std::int64_t, std::int64_t>>> touching;
        for (std::int64_t d = today - 13; d <= today; ++d)
            if (!s.contains(d))
                if (auto g = gapOf(d, s); g && (run.contains(g->first) || run.contains(g->second)))
                    touching.emplace_back(d, *g);
        for (std::int64_t k = today - 1; k >= today - 14; --k) {
            if (today - k >= 14 || s.contains(k)) continue;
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

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> streaks_, sessions_;
};

// ---- the linear scans, as the algorithms read ----

std::vector<StreakObject> allStreaks(const objectstore::Database& db) {
    return db.objects<StreakObject>().toVector();
}

foundation::Date stepDays(const foundation::Calendar& gmt, foundation::Date date, int days) {
    return *gmt.dateByAdding(Component::day, days, date);
}

int naiveCount() {
    const auto db = SharedDatabaseManager::openDatabase();
    const auto records = allStreaks(db);
    const auto has = [&](const std::string& key) {
        return std::any_of(records.begin(), records.end(),
                           [&](const StreakObject& s) { return s.shortDate == key; });
    };
    const foundation::Calendar gmt = gmtCalendar();
    foundation::Date d = currentDateUTC();
    int count = has(shortDate(d)) ? 1 : 0;
    for (d = stepDays(gmt, d, -1); has(shortDate(d)); d = stepDays(gmt, d, -1)) ++count;
    return count;
}

std::vector<WeekDayStreak> naiveWeek(foundation::Date date) {
    const WeekRange week = StreakRepository::weekRange(date, WeekStart::sunday);
    const auto db = SharedDatabaseManager::openDatabase();
    std::map<std::string, StreakModel> lookup;
    for (const auto& s : allStreaks(db))
        if (s.shortDate >= week.first && s.shortDate <= week.last)
            lookup.emplace(s.shortDate, makeStreakModel(s));
    const foundation::Calendar gmt = gmtCalendar();
    std::vector<WeekDayStreak> cells;
    for (foundation::Date day = dateFromShortDate(week.first); shortDate(day) <= week.last;
         day = stepDays(gmt, day, 1)) {
        const std::string key = shortDate(day);
        WeekDayStreak cell{
            .weekday = StreakRepository::weekdayLetter(day), .shortDate = key, .streak = std::nullopt};
        if (auto it = lookup.find(key); it != lookup.end()) cell.streak = it->second;
        cells.push_back(std::move(cell));
    }
    return cells;
}

std::vector<std::string> naiveSessionDates(const std::vector<ProgressStreakObject>& all, bool isActive) {
    const ProgressStreakObject* latest = nullptr;
    for (const auto& p : all)
        if (p.isActive == isActive && (!latest || p.createdDate > latest->createdDate)) latest = &p;
    std::vector<std::string> dates;
    if (!latest) return dates;
    for (const auto& p : all)
        if (p.sessionId == latest->sessionId)
            dates.insert(dates.end(), p.updateShortDates.begin(), p.updateShortDates.end());
    std::sort(dates.begin(), dates.end());
    return dates;
}

ProgressStreakHint naiveHint() {
    const auto db = SharedDatabaseManager::openDatabase();
    const auto progressRecords = db.objects<ProgressStreakObject>().toVector();
    const auto streaks = allStreaks(db);
    const foundation::Calendar gmt = gmtCalendar();
    const foundation::Date now = foundation::Clock::now();

    const std::vector<std::string> active = naiveSessionDates(progressRecords, true);
    ProgressStreakHint hint{.current = ProgressStreakRepository::nextStageType(active),
                            .restorable = std::nullopt};

    const std::string todayKey = shortDate(now);
    const foundation::Date windowStart = stepDays(gmt, now, -ProgressStreakRepository::restoreWindowDays);
    const std::string earliest = shortDate(windowStart);
    std::vector<StreakModel> recent;
    for (const auto& s : streaks)
        if (s.shortDate <= todayKey && s.shortDate >= earliest) recent.push_back(makeStreakModel(s));

    std::optional<std::string> restorable;
    for (int n = ProgressStreakRepository::restoreWindowDays - 1; n >= 0 && !restorable; --n) {
        const std::string key = shortDate(stepDays(gmt, windowStart, n));
        if (ProgressStreakRepository::isRestorableDay(key, recent)) restorable = key;
    }
    if (!restorable) return hint;

    std::set<std::string> upToToday;
    for (const auto& s : streaks)
        if (s.shortDate <= todayKey) upToToday.insert(s.shortDate);
    const auto gap = ProgressStreakRepository::gapKind(dateFromShortDate(*restorable), upToToday);
    const std::set<std::string> progress(active.begin(), active.end());
    if (!gap || !(progress.contains(gap->before) || progress.contains(gap->after))) return hint;
    std::set<std::string> joined(progress);
    for (const auto& d : naiveSessionDates(progressRecords, false)) joined.insert(d);
    joined.insert(*restorable);
    hint.restorable = ProgressStreakRepository::nextStageType({joined.begin(), joined.end()});
    return hint;
}

StreakReads linearScans() {
    StreakReads r;
    r.count = naiveCount();
    r.hint = naiveHint();
    r.grid = naiveWeek(foundation::Clock::now());
    return r;
}

// ---- one container per size, checked once ----

Container& container(int records) {
    static std::map<int, std::unique_ptr<Container>> made;
    auto& slot = made[records];
    if (!slot) {
        slot = std::make_unique<Container>(records);
        const StreakReads a = throughRepositories();
        const StreakReads b = PlainReader(slot->file()).read();
        const StreakReads c = linearScans();
        if (a.count != records || !(a == b) || !(a == c))
            throw std::logic_error("the three ways disagree at " + std::to_string(records) + " records");
    }
    slot->use();
    return *slot;
}

void BM_StreakReadsRepositories(benchmark::State& state) {
    container(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(throughRepositories());
}

void BM_StreakReadsPlainPerRequest(benchmark::State& state) {
    const auto file = container(static_cast<int>(state.range(0))).file();
    for (auto _ : state) benchmark::DoNotOptimize(PlainReader(file).read());
}

void BM_StreakReadsPlainKeptOpen(benchmark::State& state) {
    PlainReader reader(container(static_cast<int>(state.range(0))).file());
    for (auto _ : state) benchmark::DoNotOptimize(reader.read());
}

void BM_StreakReadsLinearScans(benchmark::State& state) {
    container(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(linearScans());
}

void BM_CurrentStreakCountRepository(benchmark::State& state) {
    container(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(StreakRepository::shared().currentStreakCount());
}

void BM_CurrentStreakCountLinearScan(benchmark::State& state) {
    container(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(naiveCount());
}

#define CURVE(bm) BENCHMARK(bm)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
CURVE(BM_StreakReadsRepositories);
CURVE(BM_StreakReadsPlainPerRequest);
CURVE(BM_StreakReadsPlainKeptOpen);
CURVE(BM_StreakReadsLinearScans);
CURVE(BM_CurrentStreakCountRepository);
CURVE(BM_CurrentStreakCountLinearScan);

}  // namespace

BENCHMARK_MAIN();
