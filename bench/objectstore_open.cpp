// Opening a database file that is already at the current schema version, as every read of the widget
// extension does, compared with a bare sqlite3_open of the same file.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/objectstore/Database.h"

namespace {

namespace fs = std::filesystem;
using objectstore::Property;
using objectstore::PropertyType;

// A schema the size of the extension's: 29 classes of 12 properties, a list and a link each.
objectstore::Schema makeSchema() {
    objectstore::Schema schema;
    const PropertyType types[] = {PropertyType::String, PropertyType::Int,  PropertyType::Bool,
                                  PropertyType::Double, PropertyType::Date, PropertyType::UUID};
    for (int c = 0; c < 29; ++c) {
        objectstore::ObjectSchema os;
        os.className = "Class" + std::to_string(c);
        for (int p = 0; p < 12; ++p) {
            Property prop;
            prop.name = "property" + std::to_string(p);
            prop.type = types[p % 6];
            prop.isOptional = p % 4 == 3;
            prop.isPrimaryKey = p == 0;
            prop.isIndexed = p == 1;
            os.properties.push_back(prop);
        }
        Property list;
        list.name = "names";
        list.type = PropertyType::String;
        list.isList = true;
        os.properties.push_back(list);
        Property link;
        link.name = "next";
        link.type = PropertyType::Object;
        link.isOptional = true;
        link.objectClassName = "Class" + std::to_string((c + 1) % 29);
        os.properties.push_back(link);
        schema.classes.push_back(os);
    }
    return schema;
}

class Fixture {
  public:
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "objectstore-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        auto db = objectstore::Database::open(configuration());
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path file() const { return dir_ / "default.sqlite"; }
    // Built afresh on every call, as the extension's opening code does.
    objectstore::Configuration configuration() const {
        objectstore::Configuration c;
        c.fileURL = file();
        c.schemaVersion = 35;
        c.schema = makeSchema();
        return c;
    }

  private:
    fs::path dir_;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_BareSqliteOpen(benchmark::State& state) {
    const std::string path = fixture().file().string();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        benchmark::DoNotOptimize(db);
        sqlite3_close_v2(db);
    }
}
BENCHMARK(BM_BareSqliteOpen);

// The floor for any open that checks the version: open, busy timeout, foreign keys, user_version.
void BM_BareSqliteOpenWithPragmas(benchmark::State& state) {
    const std::string path = fixture().file().string();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
        sqlite3_step(s);
        benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
}
BENCHMARK(BM_BareSqliteOpenWithPragmas);

void BM_DatabaseOpenCurrentFile(benchmark::State& state) {
    const auto config = fixture().configuration();
    for (auto _ : state) {
        auto db = objectstore::Database::open(config);
        benchmark::DoNotOptimize(&db);
    }
}
BENCHMARK(BM_DatabaseOpenCurrentFile);

void BM_DatabaseOpenWithFreshConfiguration(benchmark::State& state) {
    for (auto _ : state) {
        auto db = objectstore::Database::open(fixture().configuration());
        benchmark::DoNotOptimize(&db);
    }
}
BENCHMARK(BM_DatabaseOpenWithFreshConfiguration);

void BM_DatabaseOpenAndCount(benchmark::State& state) {
    const auto config = fixture().configuration();
    for (auto _ : state) {
        auto db = objectstore::Database::open(config);
        benchmark::DoNotOptimize(db.dynamicObjects("Class3").count());
    }
}
BENCHMARK(BM_DatabaseOpenAndCount);

// The first open in a process verifies the stored schema against the declared one.
void BM_DatabaseOpenUnverified(benchmark::State& state) {
    auto config = fixture().configuration();
    int generation = 0;
    for (auto _ : state) {
        // A new initial value changes the schema's identity without changing the stored form.
        config.schema.classes[0].properties[1].initialValue = objectstore::Value(++generation);
        auto db = objectstore::Database::open(config);
        benchmark::DoNotOptimize(&db);
    }
}
BENCHMARK(BM_DatabaseOpenUnverified);

}  // namespace

BENCHMARK_MAIN();
