#include "ReriDaRerOzuZuzeziRorovodez/widgets/PersistentContainer.h"

#include <sqlite3.h>

#include <memory>
#include <utility>

namespace wotd {

namespace {

struct ConnectionCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};

}  // namespace

PersistentContainer::PersistentContainer(std::string name, std::optional<PersistentStoreDescription> store)
    : name_(std::move(name)), store_(std::move(store)) {}

bool PersistentContainer::loadPersistentStores() {
    if (!store_) return false;
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(store_->url.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, ConnectionCloser> db(raw);
    if (rc != SQLITE_OK) return false;
    // Opening is lazy; reading the schema makes SQLite create the file and check an existing one.
    return sqlite3_exec(db.get(), "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace wotd
