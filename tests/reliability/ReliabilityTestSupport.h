#pragma once

// Shared pieces of the reliability tests: a fresh container root per test with a pinned clock and zone,
// child processes that stand in for the main application, and byte and content snapshots of files.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "tests/support/TemporaryWorld.h"

namespace wotd::reliability {

namespace fs = std::filesystem;

using testsupport::instant;

inline std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeBytes(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every file below `dir` (relative name → bytes); a change anywhere shows as a difference.
inline std::map<std::string, std::string> treeBytes(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file()) out[fs::relative(it->path(), dir).string()] = fileBytes(it->path());
    }
    return out;
}

// The logical content of an SQLite file: its user_version, then every table (sqlite_ and work tables
// left out) with every row in rowid order, values with their storage class. Opened with a plain
// connection that writes nothing beyond what SQLite needs to read a WAL file.
inline std::string contentDump(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db, 5000);
    std::string out;
    auto query = [&](const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(db);
            sqlite3_close(db);
            throw std::runtime_error(sql + ": " + message);
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            const std::string message = sqlite3_errmsg(db);
            sqlite3_close(db);
            throw std::runtime_error(sql + ": " + message);
        }
    };
    query("PRAGMA user_version",
          [&](sqlite3_stmt* st) { out += "version " + std::to_string(sqlite3_column_int64(st, 0)) + "\n"; });
    std::vector<std::string> tables;
    query(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY name",
        [&](sqlite3_stmt* st) {
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        });
    for (const auto& table : tables) {
        out += "table " + table + "\n";
        std::string quoted = "\"";
        for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        const bool isList = table.find('.') != std::string::npos;
        query("SELECT * FROM " + quoted + (isList ? " ORDER BY 1, 2" : " ORDER BY rowid"),
              [&](sqlite3_stmt* st) {
                  for (int i = 0; i < sqlite3_column_count(st); ++i) {
                      switch (sqlite3_column_type(st, i)) {
                          case SQLITE_NULL:
                              out += "null";
                              break;
                          case SQLITE_INTEGER:
                              out += "i" + std::to_string(sqlite3_column_int64(st, i));
                              break;
                          case SQLITE_FLOAT: {
                              char buffer[40];
                              std::snprintf(buffer, sizeof buffer, "f%.17g", sqlite3_column_double(st, i));
                              out += buffer;
                              break;
                          }
                          default:
                              out += "'" +
                                     std::string(reinterpret_cast<const char*>(sqlite3_column_blob(st, i)),
                                                 static_cast<std::size_t>(sqlite3_column_bytes(st, i))) +
                                     "'";
                      }
                      out += '|';
                  }
                  out += '\n';
              });
    }
    sqlite3_close(db);
    return out;
}

// Runs `body` in a forked child that ends with _exit(body's result); an exception ends it with 100.
// The child must not touch SQLite connections the parent had open; it opens its own.
inline pid_t startChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        int code = 100;
        try {
            code = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "child: unknown exception\n");
        }
        std::fflush(nullptr);
        _exit(code);
    }
    return pid;
}

// The child's exit code, or 128 + signal when a signal ended it.
inline int waitChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// A fresh application-group root per test (shared database, preference suite, images), the clock pinned
// to 2024-03-06T14:37:12+01:00 in Europe/Berlin, locale en_US.
class ReliabilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.emplace("wotd-reliability",
                       widgethost::SimulatedWorld{
                           .clock = widgethost::SimulatedWorld::fixedAt(instant("2024-03-06T14:37:12+01:00")),
                           .zone = testsupport::zone("Europe/Berlin"),
                       });
        root_ = world_->root();
    }

    void TearDown() override { world_.reset(); }

  public:
    fs::path container() const { return root_ / SharedDatabaseManager::groupIdentifier; }
    fs::path databaseFile() const { return container() / SharedDatabaseManager::fileName; }
    fs::path imageContainer() const { return root_ / "rever.evuzozodivir.araroz"; }

    // Adds the objects in one write transaction; each gets its key.
    template <class T>
    static void store(std::vector<T>& objects) {
        auto db = SharedDatabaseManager::openDatabase();
        db.write([&] {
            for (auto& o : objects) db.add(o);
        });
    }
    template <class T>
    static T store(T object) {
        std::vector<T> one{std::move(object)};
        store(one);
        return one.front();
    }

    std::optional<testsupport::TemporaryWorld> world_;
    fs::path root_;  // the world's container root
};

}  // namespace wotd::reliability
