#include "platform/objectstore/Transaction.h"

#include <sqlite3.h>

#include "platform/objectstore/Error.h"

namespace objectstore::detail {

namespace {
// The busy timeout already waits inside each attempt; retries cover the cases where SQLite reports
// SQLITE_BUSY without consulting it (e.g. a deadlock-avoidance answer while another connection recovers).
constexpr int kAttempts = 3;

void runRetryingBusy(Connection& c, const char* sql) {
    for (int attempt = 1;; ++attempt) {
        try {
            c.exec(sql);
            return;
        } catch (const Error& e) {
            if ((e.sqliteCode & 0xff) != SQLITE_BUSY || attempt >= kAttempts) throw;
            sqlite3_sleep(10 * attempt);
        }
    }
}
}  // namespace

Transaction::Transaction(Connection& connection, Kind kind) : connection_(connection) {
    runRetryingBusy(connection_, kind == Kind::write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
    active_ = true;
}

Transaction::~Transaction() {
    rollback();
}

void Transaction::commit() {
    if (!active_) throw Error("commit without an active transaction", connection_.file());
    try {
        runRetryingBusy(connection_, "COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
    active_ = false;
}

void Transaction::rollback() noexcept {
    if (!active_) return;
    active_ = false;
    if (sqlite3_get_autocommit(connection_.get())) return;  // SQLite already rolled back (e.g. on I/O error)
    sqlite3_exec(connection_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace objectstore::detail
