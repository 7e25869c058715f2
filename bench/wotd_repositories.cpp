// The reads behind one word-of-the-day entry (five words, streak count, hint, week grid) through the
// repositories, beside the same answer computed from the same file with the fewest plain SQLite queries
// (three prepared statements on one connection, day arithmetic on integers).
//
// Data: three years of daily words (and two days ahead), three years of streak days ending in a 300-day
// current streak, 200 progress-streak records (59 finished sessions and the active one).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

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

namespace {

namespace fs = std::filesystem;
using namespace wotd;

// ---- calendar days as integers (days since 1970-01-01) ----

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::string keyOf(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(y), m, d);
    return text;
}

std::optional<std::int64_t> dayOf(const std::string& key) {
    if (key.size() != 8 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return daysFromCivil(std::stoi(key.substr(0, 4)), static_cast<unsigned>(std::stoi(key.substr(4, 2))),
                         static_cast<unsigned>(std::stoi(key.substr(6, 2))));
}

// Wednesday 20 March 2024, 14:37:12 in Berlin: no clock change within the weeks the reads look at.
const std::int64_t today = daysFromCivil(2024, 3, 20);
constexpr const char* nowText = "2024-03-20T14:37:12+01:00";

// ---- the data set ----

struct Container {
    Container() {
        std::string pattern = (fs::temp_directory_path() / "wotd-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        foundation::AppGroups::setRoot(root);
        foundation::TimeZone::setCurrent(*foundation::TimeZone::named("Europe/Berlin"));
        foundation::Clock::setFixed(*foundation::parseISO8601(nowText));
        fill();
    }
    ~Container() {
        foundation::Clock::reset();
        foundation::AppGroups::setRoot({});
        std::error_code ec;
        fs::remove_all(root, ec);
    }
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
            std::int64_t day = today - 3 * 365;
            const std::pair<const char*, int> stages[] = {{"second", 4}, {"third", 7}, {"spark", 14}};
            for (int session = 0; session < 59; ++session) {
                const auto id = foundation::UUID::random();
                for (const auto& [type, length] : stages) {
                    ProgressStreakObject p;
                    p.type = type;
                    p.sessionId = id;
                    p.goalDays = length;
                    p.currentDays = length;
                    p.progress = 1.0;
                    p.createdDate = keyOf(day);
                    for (int i = 0; i < length; ++i) p.updateShortDates.push_back(keyOf(day++));
                    db.add(p);
                }
                day -= 6;  // sessions overlap a little, as restored days join them
            }
            const auto active = foundation::UUID::random();
            day = today - 299;
            for (int stage = 0; day <= today; ++stage) {
                const int length = stage == 0 ? 4 : stage == 1 ? 7 : 14;
                ProgressStreakObject p;
                p.type = stage == 0 ? "second" : stage == 1 ? "third" : "spark";
                p.sessionId = active;
                p.isActive = true;
                p.goalDays = length;
                p.createdDate = keyOf(day);
                for (int i = 0; i < length && day <= today; ++i) p.updateShortDates.push_back(keyOf(day++));
                p.currentDays = static_cast<std::int64_t>(p.updateShortDates.size());
                p.progress = static_cast<double>(p.currentDays) / length;
                db.add(p);
            }
        });
    }

    fs::path root;
};

// ---- the answer of one entry ----

struct EntryReads {
    std::vector<WidgetWord> words;
    int streakCount = 0;
    ProgressStreakHint hint;
    std::vector<WeekDayStreak> grid;
};

EntryReads throughRepositories() {
    EntryReads r;
    r.words = WordOfTheDayRepository::shared().fetchWidgetWords();
    r.streakCount = StreakRepository::shared().currentStreakCount();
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
    sqlite3_stmt* get() const { return stmt_; }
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
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
        words_.emplace(
            db_,
            "SELECT lemma, definition, illustrationUrl, partOfSpeech, isOpened, shortDate FROM WordOfTheDay "
            "WHERE shortDate <= ?1 ORDER BY shortDate DESC LIMIT 5");
        streaks_.emplace(db_,
                         "SELECT shortDate, isSynced, isRestored FROM StreakObject WHERE shortDate <= ?1 "
                         "ORDER BY shortDate DESC");
        sessions_.emplace(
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
        words_.reset();
        streaks_.reset();
        sessions_.reset();
        sqlite3_close(db_);
    }

    EntryReads read() {
        EntryReads r;
        const std::string todayKey = keyOf(today);

        words_->bind(1, todayKey);
        std::vector<WidgetWord> newestFirst;
        std::vector<std::string> urls;
        while (words_->step()) {
            WidgetWord w;
            w.lemma = words_->text(0);
            w.meaning = words_->text(1);
            urls.push_back(words_->text(2));
            w.partOfSpeech = static_cast<PartOfSpeech>(words_->integer(3));
            w.isOpened = words_->integer(4) != 0;
            w.date = words_->text(5);
            newestFirst.push_back(std::move(w));
        }
        words_->reset();
        for (std::size_t i = newestFirst.size(); i-- > 0;) {
            newestFirst[i].imagePath = newestFirst.size() == 5 ? widgetImagePath(urls[i]) : urls[i];
            r.words.push_back(newestFirst[i]);
        }
        while (r.words.size() < 5) r.words.push_back(WordOfTheDayRepository::fillerWord());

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
                    ++r.streakCount;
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
    std::optional<Statement> words_, streaks_, sessions_;
};

bool sameGrid(const std::vector<WeekDayStreak>& a, const std::vector<WeekDayStreak>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].weekday != b[i].weekday || a[i].shortDate != b[i].shortDate || a[i].streak != b[i].streak)
            return false;
    return true;
}

Container& container() {
    static Container c;
    static const bool checked = [] {
        const EntryReads a = throughRepositories();
        const EntryReads b = PlainReader(c.file()).read();
        if (a.words != b.words || a.streakCount != b.streakCount || a.hint != b.hint ||
            !sameGrid(a.grid, b.grid) || a.streakCount != 300)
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
    sqlite3* db = nullptr;
    sqlite3_open_v2(container().file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    {
        Statement lookup(db, "SELECT _key FROM StreakObject WHERE shortDate = ?1");
        for (auto _ : state) {
            if (oneTransaction) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            int count = 0;
            for (std::int64_t d = today;; --d) {
                lookup.bind(1, keyOf(d));
                const bool found = lookup.step();
                lookup.reset();
                if (!found) break;
                ++count;
            }
            if (oneTransaction) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            benchmark::DoNotOptimize(count);
        }
    }
    sqlite3_close(db);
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
