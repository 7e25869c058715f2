// The reads behind one word-of-the-day entry (five words, streak count, hint, week grid) through the
// repositories, beside the same answer computed from the same file with the fewest plain SQLite queries
// (three prepared statements on one connection, day arithmetic on integers).
//
// Data: three years of daily words (and two days ahead), three years of streak days ending in a 300-day
// current streak, 200 progress-streak records (59 finished sessions and the active one).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "DayNumbers.h"
#include "PlainSqlite.h"
#include "PlainStreakReader.h"
#include "ProgressSessions.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/ProgressStreakRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/StreakRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/WordOfTheDayRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "platform/foundation/AppGroups.h"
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

// Wednesday 20 March 2024, 14:37:12 in Berlin: no clock change within the weeks the reads look at.
const std::int64_t today = daysFromCivil(2024, 3, 20);
constexpr const char* nowText = "2024-03-20T14:37:12+01:00";

// ---- the data set ----

struct Container {
    Container() { fill(); }
    fs::path file() const {
        return root / std::string(SharedDatabaseManager::groupIdentifier) /
               std::string(SharedDatabaseManager::fileName);
    }

    static void fill() {
        auto db = SharedDatabaseManager::openDatabase();
        db.write([&] {
            for (std::int64_t d = today - 3 * 365; d <= today + 2; ++d) {
                WordOfTheDay w;
                w.shortDate = keyOf(d);
                w.lemma = "word" + w.shortDate;
                w.definition = "the meaning of the word of " + w.shortDate;
                w.illustrationUrl = "https://cdn.example.com/images/" + std::to_string(d) + "/large";
                w.partOfSpeech = PartOfSpeech::noun;
                w.isOpened = d < today;
                db.add(w);
            }
            // Older streak days with a missed day every fifth day, then a break and the current 300 days.
            for (std::int64_t d = today - 3 * 365; d <= today; ++d) {
                if (d < today - 299 && (d % 5 == 0 || d == today - 300)) continue;
                StreakObject s;
                s.shortDate = keyOf(d);
                s.isSynced = true;
                db.add(s);
            }
            // 59 finished sessions of three stages each (4 + 7 + 14 days), then the active session of 300
            // days.
            // Each finished session holds its three stages in full (25 days); sessions overlap a little, as
            // restored days join them.
            for (int session = 0; session < 59; ++session) {
                const std::int64_t first = today - 3 * 365 + session * (25 - 6);
                addProgressSession(db, first, first + 24, SessionState::finished);
            }
            addProgressSession(db, today - 299, today, SessionState::active);
        });
    }

    testsupport::TemporaryWorld world{
        "wotd-bench", widgethost::SimulatedWorld{
                          .clock = widgethost::SimulatedWorld::fixedAt(*foundation::parseISO8601(nowText)),
                          .zone = *foundation::TimeZone::named("Europe/Berlin"),
                      }};

    fs::path root = world.root();
};

// ---- the answer of one entry ----

struct EntryReads {
    std::vector<WidgetWord> words;
    benchsql::StreakReads streaks;
};

EntryReads throughRepositories() {
    EntryReads r;
    r.words = WordOfTheDayRepository::shared().fetchWidgetWords();
    r.streaks.count = StreakRepository::shared().currentStreakCount();
    r.streaks.hint = ProgressStreakRepository::shared().widgetHint();
    r.streaks.grid = StreakRepository::shared().weekStreaks(WeekStart::sunday, foundation::Clock::now());
    return r;
}

// ---- plain SQLite ----

class PlainReader {
  public:
    explicit PlainReader(const fs::path& file)
        : db_(file),
          words_(db_.get(),
                 "SELECT lemma, definition, illustrationUrl, partOfSpeech, isOpened, shortDate FROM "
                 "WordOfTheDay "
                 "WHERE shortDate <= ?1 ORDER BY shortDate DESC LIMIT 5"),
          streaks_(db_.get(), today) {}

    EntryReads read() {
        EntryReads r;
        words_.bind(1, keyOf(today));
        std::vector<WidgetWord> newestFirst;
        std::vector<std::string> urls;
        while (words_.step()) {
            WidgetWord w;
            w.lemma = words_.text(0);
            w.meaning = words_.text(1);
            urls.push_back(words_.text(2));
            w.partOfSpeech = static_cast<PartOfSpeech>(words_.integer(3));
            w.isOpened = words_.integer(4) != 0;
            w.date = words_.text(5);
            newestFirst.push_back(std::move(w));
        }
        words_.reset();
        for (std::size_t i = newestFirst.size(); i-- > 0;) {
            newestFirst[i].imagePath = newestFirst.size() == 5 ? widgetImagePath(urls[i]) : urls[i];
            r.words.push_back(newestFirst[i]);
        }
        while (r.words.size() < 5) r.words.push_back(WordOfTheDayRepository::fillerWord());
        r.streaks = streaks_.read();
        return r;
    }

  private:
    benchsql::Connection db_;
    benchsql::Statement words_;
    benchsql::PlainStreakReader streaks_;
};

Container& container() {
    static Container c;
    static const bool checked = [] {
        const EntryReads a = throughRepositories();
        const EntryReads b = PlainReader(c.file()).read();
        if (a.words != b.words || !(a.streaks == b.streaks) || a.streaks.count != 300)
            throw std::logic_error("the repositories and the plain queries disagree");
        return true;
    }();
    (void)checked;
    return c;
}

void BM_EntryReadsThroughRepositories(benchmark::State& state) {
    container();
    for (auto _ : state) benchmark::DoNotOptimize(throughRepositories());
}
BENCHMARK(BM_EntryReadsThroughRepositories)->Unit(benchmark::kMicrosecond);

void BM_EntryReadsPlainSqlite(benchmark::State& state) {
    PlainReader reader(container().file());
    for (auto _ : state) benchmark::DoNotOptimize(reader.read());
}
BENCHMARK(BM_EntryReadsPlainSqlite)->Unit(benchmark::kMicrosecond);

// The streak walk as plain point lookups (one statement per day), each its own read transaction as the
// object store runs them, and all inside one read transaction.
void streakWalkByLookups(benchmark::State& state, bool oneTransaction) {
    const benchsql::Connection db(container().file());
    benchsql::Statement lookup(db.get(), "SELECT _key FROM StreakObject WHERE shortDate = ?1");
    for (auto _ : state) {
        if (oneTransaction) sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
        int count = 0;
        for (std::int64_t d = today;; --d) {
            lookup.bind(1, keyOf(d));
            const bool found = lookup.step();
            lookup.reset();
            if (!found) break;
            ++count;
        }
        if (oneTransaction) sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(count);
    }
}
void BM_StreakWalkPlainLookups(benchmark::State& state) {
    streakWalkByLookups(state, false);
}
BENCHMARK(BM_StreakWalkPlainLookups)->Unit(benchmark::kMicrosecond);
void BM_StreakWalkPlainLookupsOneTransaction(benchmark::State& state) {
    streakWalkByLookups(state, true);
}
BENCHMARK(BM_StreakWalkPlainLookupsOneTransaction)->Unit(benchmark::kMicrosecond);

// The parts, to see where the time goes.
void BM_FetchWidgetWords(benchmark::State& state) {
    container();
    for (auto _ : state) benchmark::DoNotOptimize(WordOfTheDayRepository::shared().fetchWidgetWords());
}
BENCHMARK(BM_FetchWidgetWords)->Unit(benchmark::kMicrosecond);

void BM_CurrentStreakCount(benchmark::State& state) {
    container();
    for (auto _ : state) benchmark::DoNotOptimize(StreakRepository::shared().currentStreakCount());
}
BENCHMARK(BM_CurrentStreakCount)->Unit(benchmark::kMicrosecond);

void BM_WidgetHint(benchmark::State& state) {
    container();
    for (auto _ : state) benchmark::DoNotOptimize(ProgressStreakRepository::shared().widgetHint());
}
BENCHMARK(BM_WidgetHint)->Unit(benchmark::kMicrosecond);

void BM_WeekStreaks(benchmark::State& state) {
    container();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            StreakRepository::shared().weekStreaks(WeekStart::sunday, foundation::Clock::now()));
}
BENCHMARK(BM_WeekStreaks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
