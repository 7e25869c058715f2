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
#include "PlainSqlite.h"
#include "PlainStreakReader.h"
#include "ProgressSessions.h"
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
#include "tests/support/TemporaryWorld.h"

namespace {

namespace fs = std::filesystem;
using namespace wotd;
using benchdays::addProgressSession;
using benchdays::daysFromCivil;
using benchdays::keyOf;
using benchdays::SessionState;
using benchsql::StreakReads;
using Component = foundation::Calendar::Component;

// Wednesday 20 March 2024, 14:37:12 in Berlin: no clock change within the weeks the reads look at.
const std::int64_t today = daysFromCivil(2024, 3, 20);
constexpr const char* nowText = "2024-03-20T14:37:12+01:00";

// ---- the data set: `records` streak days ending yesterday, an active session over the last 40 of them
// (or all), and one finished session before it ----

class Container {
  public:
    explicit Container(int records) {
        use();
        fill(records);
    }
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Makes this container (in Berlin at `nowText`) the world the repositories read, until another
    // container is used.
    void use() const {
        static std::optional<widgethost::SimulatedWorld::Installation> inUse;
        inUse.reset();
        inUse.emplace(widgethost::SimulatedWorld{
            .containers = root_,
            .clock = widgethost::SimulatedWorld::fixedAt(*foundation::parseISO8601(nowText)),
            .zone = *foundation::TimeZone::named("Europe/Berlin"),
        }.install());
    }
    fs::path file() const {
        return root_ / std::string(SharedDatabaseManager::groupIdentifier) /
               std::string(SharedDatabaseManager::fileName);
    }

  private:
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
            if (activeFirst - first >= 2)
                addProgressSession(db, first, activeFirst - 1, SessionState::finished);
            addProgressSession(db, activeFirst, today - 1, SessionState::active);
        });
    }

    testsupport::TemporaryDirectory directory_{"wotd-streak-curve"};

    fs::path root_ = directory_.path();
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

class PlainReader {
  public:
    explicit PlainReader(const fs::path& file) : db_(file), streaks_(db_.get(), today) {}
    StreakReads read() { return streaks_.read(); }

  private:
    benchsql::Connection db_;
    benchsql::PlainStreakReader streaks_;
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
