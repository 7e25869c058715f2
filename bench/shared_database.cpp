// Opening the shared database: the per-call open on a file already at the current version, and the
// one-off migration of a large version-11 file.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/DiscoveryWordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "platform/foundation/AppGroups.h"
#include "tests/extension/SharedSchemaHistory.h"

namespace {

namespace fs = std::filesystem;
using objectstore::Value;
using objectstore::ValueList;
using wotd::SharedDatabaseManager;

struct TemporaryRoot {
    TemporaryRoot() {
        std::string pattern = (fs::temp_directory_path() / "wotd-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        foundation::AppGroups::setRoot(path);
    }
    ~TemporaryRoot() {
        foundation::AppGroups::setRoot({});
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path container() const { return path / std::string(SharedDatabaseManager::groupIdentifier); }
    fs::path file() const { return container() / std::string(SharedDatabaseManager::fileName); }
    fs::path path;
};

// A current file with a year of streak days.
void writeCurrentFile() {
    auto db = SharedDatabaseManager::openDatabase();
    db.write([&] {
        for (int i = 0; i < 365; ++i) {
            wotd::StreakObject s;
            s.shortDate = std::to_string(20230000 + i);
            db.add(s);
        }
    });
}

void BM_OpenCurrentFile(benchmark::State& state) {
    TemporaryRoot root;
    writeCurrentFile();
    for (auto _ : state) {
        auto db = SharedDatabaseManager::openDatabase();
        benchmark::DoNotOptimize(db);
    }
}
BENCHMARK(BM_OpenCurrentFile)->Unit(benchmark::kMicrosecond);

// What a widget request does: open, then one read.
void BM_OpenCurrentFileAndCount(benchmark::State& state) {
    TemporaryRoot root;
    writeCurrentFile();
    for (auto _ : state) {
        auto db = SharedDatabaseManager::openDatabase();
        benchmark::DoNotOptimize(db.objects<wotd::StreakObject>().count());
    }
}
BENCHMARK(BM_OpenCurrentFileAndCount)->Unit(benchmark::kMicrosecond);

// 100,000 objects at version 11: discovered words (one in ten a duplicate lemma), dictionary words and
// definitions (one in twenty a duplicate key), collections, words of the day, quizzes.
void writeVersion11File(const fs::path& file) {
    fs::create_directories(file.parent_path());
    wotd::testing::writeFileAtVersion(
        file, 11, wotd::testing::schemaAtVersion(11), [](objectstore::Migration& m) {
            for (int i = 0; i < 50'000; ++i) {
                m.createObject("DiscoveryWordObject",
                               {{"wordLemma", "w" + std::to_string(i % 10 == 9 ? i - 1 : i)},
                                {"difficulty", i * 0.001}});
            }
            for (int i = 0; i < 15'000; ++i) {
                m.createObject("DefinitionObject", {{"id", "d" + std::to_string(i % 20 == 19 ? i - 1 : i)},
                                                    {"definition", "text"}});
            }
            for (int i = 0; i < 15'000; ++i) {
                m.createObject("WordObject", {{"lemma", "w" + std::to_string(i % 20 == 19 ? i - 1 : i)}});
            }
            for (int i = 0; i < 5'000; ++i) {
                m.createObject("CollectionObject", {{"uid", foundation::UUID::random()},
                                                    {"name", "c" + std::to_string(i)},
                                                    {"sortBy", i % 3},
                                                    {"type", i % 4}});
            }
            for (int i = 0; i < 10'000; ++i) {
                m.createObject("WordOfTheDay", {{"shortDate", std::to_string(19'000'000 + i)},
                                                {"lemma", "w" + std::to_string(i)},
                                                {"checked", i % 2 == 0},
                                                {"isOppened", i % 3 == 0}});
            }
            for (int i = 0; i < 5'000; ++i) {
                m.createObject("QuizObject", {{"id", i}, {"shortDate", std::to_string(19'000'000 + i)}});
            }
        });
}

void BM_MigrateVersion11File100k(benchmark::State& state) {
    TemporaryRoot root;
    const fs::path pristine = root.path / "version11.sqlite";
    writeVersion11File(pristine);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root.container());
        fs::create_directories(root.container());
        fs::copy_file(pristine, root.file());
        state.ResumeTiming();
        auto db = SharedDatabaseManager::openDatabase();
        state.PauseTiming();
        // The dedupe steps dropped one discovered word in ten and one dictionary word in twenty.
        if (db.objects<wotd::DiscoveryWordObject>().count() != 45'000 ||
            db.objects<wotd::WordObject>().count() != 14'250) {
            state.SkipWithError("migration result differs from the expected counts");
        }
        state.ResumeTiming();
    }
    state.counters["objects"] = 100'000;
}
BENCHMARK(BM_MigrateVersion11File100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
