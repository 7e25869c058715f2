#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/objectstore/Statement.h"

struct sqlite3;

namespace objectstore::detail {

// Owns one SQLite connection and its cache of prepared statements. Confined to one thread.
// Every failure throws Error naming the file.
class Connection {
  public:
    // immutable: read-only without locks, for a file in a folder this process cannot write (see
    // foundation::SQLiteAccess); `target` is then ignored and `file` opened.
    enum class Access { readOnly, readWrite, readWriteCreate, immutable };

    // Opens `target` (a file name, or a "file:" URI when isUri); `file` names it in errors.
    // Sets the busy timeout; pragmas are the caller's.
    Connection(std::filesystem::path file, const std::string& target, Access access, bool isUri = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* get() const { return db_; }
    const std::filesystem::path& file() const { return file_; }

    // Runs one or more statements without results.
    void exec(std::string_view sql);
    // The first column of the first row as an integer; 0 when there is no row.
    std::int64_t queryInt(std::string_view sql);
    // Keeps the file as it is when this connection closes (no checkpoint of the write-ahead log).
    void disableCheckpointOnClose() noexcept;

    // A prepared statement from the cache, reset and unbound when the lease ends. When the cached one is
    // still in use (a nested query), a fresh statement is prepared for this lease.
    class Lease {
      public:
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        Statement& operator*() { return *statement_; }
        Statement* operator->() { return statement_; }

      private:
        friend class Connection;
        Lease(Statement* statement, bool* inUse, std::unique_ptr<Statement> owned);
        Statement* statement_;
        bool* inUse_;
        std::unique_ptr<Statement> owned_;
    };
    Lease cached(const std::string& sql);

    static constexpr int kBusyTimeoutMs = 5000;

  private:
    struct Entry {
        Statement statement;
        bool inUse = false;
    };
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Entry>> cache_;
};

}  // namespace objectstore::detail
