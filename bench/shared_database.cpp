// Opening the shared database: the per-call open on a file already at the current version, and the
// one-off migration of a large version-11 file.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include <cstdint>
#include <filesystem>
#include <string>

#include "PlainSqlite.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DiscoveryWordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "tests/extension/storage/SharedSchemaHistory.h"
#include "tests/support/TemporaryWorld.h"

namespace {

namespace fs = std::filesystem;
using objectstore::Value;
using objectstore::ValueList;
using wotd::SharedDatabaseManager;

struct TemporaryRoot {
    testsupport::TemporaryWorld world{"wotd-bench"};
    fs::path path = world.root();
    fs::path container() const { return path / std::string(SharedDatabaseManager::groupIdentifier); }
    fs::path file() const { return container() / std::string(SharedDatabaseManager::fileName); }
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

// ---- the same migration as plain SQL ----
//
// What the object store's migration of this file amounts to, written by hand against SQLite: in one
// transaction, build every table of the current layout beside the old one, fill it with one
// INSERT ... SELECT that applies the migration steps to the rows (renamed and converted columns, the
// numbering of collections, the quiz ids, the dedupe of discovered words, dictionary words and definitions
// keeping the first stored row, and the value every step from version 11 on gives a new column, for every
// class the file has a table of, holding objects or not), drop the old tables, rename the new ones, create
// the indexes (the unique ones check the primary keys) and set the version. The target layout and the
// initial values of columns no step names are read from a file the object store migrated (outside the
// timing); the result is checked equal, table by table and row by row, to the object store's.

class Sqlite {
  public:
    explicit Sqlite(const fs::path& file)
        : connection_(file, SQLITE_OPEN_READWRITE), db_(connection_.get()) {}

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message + " in: " + sql);
        }
    }
    // Every row, each column as text (empty for NULL).
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        std::vector<std::vector<std::string>> out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = sqlite3_column_text(stmt, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return out;
    }

  private:
    benchsql::Connection connection_;
    sqlite3* db_;
};

std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::vector<std::string> columnsOf(Sqlite& db, const std::string& table) {
    std::vector<std::string> columns;
    for (const auto& row : db.rows("SELECT name FROM pragma_table_info(" + quoted(table) + ")"))
        columns.push_back(row[0]);
    return columns;
}

// The statements of the migration, planned from the old file and a migrated copy.
std::vector<std::string> planPlainMigration(const fs::path& old, const fs::path& migrated) {
    Sqlite source(old), target(migrated);
    std::set<std::string> sourceTables;
    for (const auto& row :
         source.rows("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))
        sourceTables.insert(row[0]);

    // Per table and column, the expression that fills it, where the steps change a value; and the rows kept.
    const std::string sessionId = "'" + SharedDatabaseManager::processSessionId().uuidString() + "'";
    const std::string now = std::to_string(foundation::Clock::now().timeIntervalSince1970);
    const std::map<std::string, std::map<std::string, std::string>> converted = {
        {"CrosswordWordObject", {{"wordRevealed", "0"}}},
        {"AnalyticEvent", {{"sessionId", sessionId}, {"tag", "0"}}},
        {"IdentityUser",
         {{"avatarPath", "NULL"},
          {"vereficationProfileDate", "NULL"},
          {"updateProfileDate", now},
          {"isSynced", "0"},
          {"pushToken", "NULL"},
          {"tokenBeenRegistred", "0"}}},
        {"ActionExpObject", {{"boostMultiplier", "0.0"}}},
        {"StreakObject", {{"isRestored", "0"}, {"isSynced", "0"}}},
        {"QuizQuestionObject", {{"intId", "NULL"}, {"isSynced", "0"}, {"definition", "NULL"}}},
        {"WordOfTheDay",
         {{"isAvailable", "\"checked\""},
          {"isOpened", "\"isOppened\""},
          {"openedShortDate", "\"oppendShortDate\""},
          {"wotDId", "0"},
          {"definitionId", "0"}}},
        {"QuizObject",
         {{"id",
           "CASE WHEN typeof(\"id\") = 'integer' THEN \"id\" || '_' || "
           "CASE WHEN typeof(\"shortDate\") = 'text' THEN \"shortDate\" ELSE '' END ELSE \"id\" END"},
          {"type", std::to_string(wotd::rawValue(wotd::QuizType::minute))},
          {"isStarted", "0"}}},
        {"CollectionObject",
         {{"index", "row_number() OVER (ORDER BY \"_key\") - 1"},
          {"sortBy",
           "CASE WHEN typeof(\"sortBy\") <> 'integer' THEN \"sortBy\" WHEN \"sortBy\" = 1 THEN 1 "
           "WHEN \"sortBy\" = 2 THEN 2 WHEN \"sortBy\" = 0 AND typeof(\"type\") = 'integer' "
           "THEN CASE WHEN \"type\" = 3 THEN 1 ELSE 2 END ELSE \"sortBy\" END"}}},
        {"DiscoveryWordObject",
         {{"lemma", "CASE WHEN typeof(\"wordLemma\") = 'text' THEN \"wordLemma\" ELSE '' END"}}},
    };
    const auto firstOf = [](const std::string& table, const std::string& key) {
        return " WHERE typeof(" + quoted(key) + ") <> 'text' OR \"_key\" IN (SELECT min(\"_key\") FROM " +
               quoted(table) + " GROUP BY " + quoted(key) + ")";
    };
    const std::map<std::string, std::string> kept = {
        {"DiscoveryWordObject", firstOf("DiscoveryWordObject", "wordLemma")},
        {"WordObject", firstOf("WordObject", "lemma")},
        {"DefinitionObject", firstOf("DefinitionObject", "id")},
    };

    std::vector<std::string> statements{"PRAGMA legacy_alter_table = ON", "BEGIN IMMEDIATE"};
    std::vector<std::string> renames, indexes;
    for (const auto& row :
         target.rows("SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                     "'sqlite_%' ORDER BY rowid")) {
        const std::string& table = row[0];
        std::string create = row[1];
        const std::string work = "_plain_" + table;
        const auto at = create.find(quoted(table));
        if (at == std::string::npos) throw std::logic_error("unexpected table statement: " + create);
        create.replace(at, quoted(table).size(), quoted(work));
        statements.push_back(create);
        renames.push_back("ALTER TABLE " + quoted(work) + " RENAME TO " + quoted(table));
        if (!sourceTables.contains(table)) continue;

        const std::vector<std::string> oldColumns = columnsOf(source, table);
        const std::set<std::string> had(oldColumns.begin(), oldColumns.end());
        std::string names, values;
        for (const std::string& column : columnsOf(target, table)) {
            std::string value;
            if (auto c = converted.find(table); c != converted.end() && c->second.contains(column)) {
                value = c->second.at(column);
            } else if (had.contains(column)) {
                value = quoted(column);
            } else {
                // A new column: its initial value, as the migrated file holds it.
                const auto initial =
                    target.rows("SELECT quote(" + quoted(column) + ") FROM " + quoted(table) + " LIMIT 1");
                if (initial.empty()) continue;
                value = initial[0][0];
            }
            names += (names.empty() ? "" : ", ") + quoted(column);
            values += (values.empty() ? "" : ", ") + value;
        }
        std::string insert =
            "INSERT INTO " + quoted(work) + " (" + names + ") SELECT " + values + " FROM " + quoted(table);
        if (auto k = kept.find(table); k != kept.end()) insert += k->second;
        const auto dot = table.find('.');
        if (dot != std::string::npos &&
            kept.contains(table.substr(0, dot)))  // a list of a deduplicated class
            insert +=
                " WHERE \"owner\" IN (SELECT \"_key\" FROM " + quoted("_plain_" + table.substr(0, dot)) + ")";
        statements.push_back(insert);
    }
    for (const std::string& table : sourceTables) statements.push_back("DROP TABLE " + quoted(table));
    statements.insert(statements.end(), renames.begin(), renames.end());
    for (const auto& row :
         target.rows("SELECT sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL"))
        statements.push_back(row[0]);
    statements.push_back("PRAGMA user_version = " + target.rows("PRAGMA user_version")[0][0]);
    statements.push_back("COMMIT");
    return statements;
}

void runPlainMigration(const fs::path& file, const std::vector<std::string>& statements) {
    Sqlite db(file);
    for (const auto& sql : statements) db.exec(sql);
}

// Every table's rows in key order, as text; throws naming the first table that differs.
void checkSameContent(const fs::path& a, const fs::path& b) {
    Sqlite x(a), y(b);
    const std::string tables = "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name";
    if (x.rows(tables) != y.rows(tables)) throw std::logic_error("the two migrations made different tables");
    if (x.rows("PRAGMA user_version") != y.rows("PRAGMA user_version"))
        throw std::logic_error("the two migrations set different versions");
    for (const auto& row : x.rows(tables)) {
        if (row[0].starts_with("sqlite_")) continue;
        const std::vector<std::string> columns = columnsOf(x, row[0]);
        if (columns != columnsOf(y, row[0])) throw std::logic_error("different columns in " + row[0]);
        std::string select = "SELECT ";
        for (const auto& c : columns)
            select += (c == columns.front() ? "" : " || '|' || ") + std::string("quote(") + quoted(c) + ")";
        select += " FROM " + quoted(row[0]) + " ORDER BY 1";
        if (x.rows(select) != y.rows(select)) throw std::logic_error("different rows in " + row[0]);
    }
}

void BM_MigrateVersion11File100kPlainSql(benchmark::State& state) {
    TemporaryRoot root;
    const fs::path pristine = root.path / "version11.sqlite";
    const fs::path reference = root.path / "reference.sqlite";
    const fs::path file = root.path / "plain.sqlite";
    writeVersion11File(pristine);
    fs::create_directories(root.container());
    fs::copy_file(pristine, root.file());
    { auto migrated = SharedDatabaseManager::openDatabase(); }
    fs::copy_file(root.file(), reference);
    const std::vector<std::string> statements = planPlainMigration(pristine, reference);
    bool checked = false;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(file);
        fs::copy_file(pristine, file);
        state.ResumeTiming();
        runPlainMigration(file, statements);
        state.PauseTiming();
        if (!checked) {
            checkSameContent(reference, file);
            checked = true;
        }
        state.ResumeTiming();
    }
    state.counters["objects"] = 100'000;
}
BENCHMARK(BM_MigrateVersion11File100kPlainSql)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
