#include "platform/objectstore/Connection.h"

#include <sqlite3.h>

#include <utility>

#include "platform/foundation/SQLiteAccess.h"
#include "platform/objectstore/Error.h"

namespace objectstore::detail {

Connection::Connection(std::filesystem::path file, const std::string& target, Access access, bool isUri)
    : file_(std::move(file)) {
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = target;
    switch (access) {
        case Access::readOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case Access::readWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case Access::readWriteCreate:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case Access::immutable: {
            auto arguments = foundation::sqliteOpenArguments(file_, foundation::SQLiteAccess::immutable);
            name = std::move(arguments.name);
            flags |= arguments.flags;
            break;
        }
    }
    if (isUri) flags |= SQLITE_OPEN_URI;
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Error("cannot open database: " + message, file_, rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

Connection::~Connection() {
    cache_.clear();
    sqlite3_close_v2(db_);
}

void Connection::exec(std::string_view sql) {
    char* message = nullptr;
    const std::string text(sql);
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string what = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw Error(what, file_, sqlite3_extended_errcode(db_));
    }
}

std::int64_t Connection::queryInt(std::string_view sql) {
    Statement s(db_, sql, file_, false);
    return s.step() ? s.columnInt(0) : 0;
}

void Connection::disableCheckpointOnClose() noexcept {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

Connection::Lease::Lease(Statement* statement, bool* inUse, std::unique_ptr<Statement> owned)
    : statement_(statement), inUse_(inUse), owned_(std::move(owned)) {
    if (owned_) statement_ = owned_.get();
}

Connection::Lease::Lease(Lease&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      inUse_(std::exchange(other.inUse_, nullptr)),
      owned_(std::move(other.owned_)) {}

Connection::Lease::~Lease() {
    if (statement_) statement_->reset();
    if (inUse_) *inUse_ = false;
}

Connection::Lease Connection::cached(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        auto entry = std::make_unique<Entry>();
        entry->statement = Statement(db_, sql, file_, true);
        it = cache_.emplace(sql, std::move(entry)).first;
    }
    Entry& e = *it->second;
    if (e.inUse) return Lease(nullptr, nullptr, std::make_unique<Statement>(db_, sql, file_, false));
    e.inUse = true;
    return Lease(&e.statement, &e.inUse, nullptr);
}

}  // namespace objectstore::detail
