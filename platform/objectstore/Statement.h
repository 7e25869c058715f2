#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/objectstore/Query.h"

struct sqlite3;
struct sqlite3_stmt;

namespace objectstore::detail {

// Owns one prepared statement. Every failure throws Error naming the file.
class Statement {
  public:
    Statement() = default;
    // Prepares sql; persistent statements are kept for reuse (statement cache).
    Statement(sqlite3* db, std::string_view sql, const std::filesystem::path& file, bool persistent);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const SqlValue& value);  // 1-based
    // True when a row is available, false when done.
    bool step();
    // Resets and clears the bindings; never throws.
    void reset() noexcept;

    int columnType(int column) const;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
    std::int64_t columnInt(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const;
    SqlValue column(int column) const;  // by storage class

    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    const std::filesystem::path* file_ = nullptr;
};

}  // namespace objectstore::detail
