#pragma once

// Temporary application-group containers and files written at old schema versions, for the tests of the
// shared database.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedSchema.h"
#include "platform/objectstore/Database.h"
#include "platform/objectstore/Migration.h"
#include "tests/extension/storage/SharedSchemaHistory.h"
#include "tests/support/TemporaryWorld.h"

namespace wotd::testing {

namespace fs = std::filesystem;

// A fresh, empty container root per test; the shared database lives at databaseFile().
class SharedContainerTest : public ::testing::Test {
  protected:
    void SetUp() override { world_.emplace("wotd-shared"); }
    void TearDown() override { world_.reset(); }

    const fs::path& root() const { return world_->root(); }
    testsupport::TemporaryWorld& world() { return *world_; }
    fs::path containerDirectory() const {
        return world_->root() / std::string(SharedDatabaseManager::groupIdentifier);
    }
    fs::path databaseFile() const {
        return containerDirectory() / std::string(SharedDatabaseManager::fileName);
    }

    std::optional<testsupport::TemporaryWorld> world_;
};

// The whole file's bytes ("" when it does not exist).
inline std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs SQL on the file directly, as another program writing the shared file would.
inline void execSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file.string());
    }
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(sql + ": " + message);
}

// One integer read by SQL (e.g. "PRAGMA user_version").
inline std::int64_t queryInt(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::int64_t out = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        out = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// The shared database opened with a migration block that records the version it was called with (-1:
// not called) and then runs the real one.
inline objectstore::Database openCountingMigrations(std::int64_t& calledWithVersion) {
    calledWithVersion = -1;
    objectstore::Configuration config = SharedDatabaseManager::configuration();
    auto real = config.migrationBlock;
    config.migrationBlock = [&, real](objectstore::Migration& m, std::uint64_t old) {
        calledWithVersion = static_cast<std::int64_t>(old);
        real(m, old);
    };
    return objectstore::Database::open(config);
}

}  // namespace wotd::testing
