#include "ReriDaRerOzuZuzeziRorovodez/widgets/PersistentContainer.h"

#include <sqlite3.h>

#include <memory>
#include <utility>

#include "platform/foundation/ContainerFile.h"
#include "platform/foundation/SQLiteAccess.h"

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
    // The store's folder is a shared container: only a regular file in it is opened, and one is created
    // only where nothing is, never through a link.
    const auto file = foundation::ContainerFile::resolve(store_->url.parent_path(), store_->url.filename());
    if (file.kind != foundation::ContainerFile::Kind::regular && file.kind != foundation::ContainerFile::Kind::missing)
        return false;
    const foundation::SQLiteAccess access = foundation::sqliteAccess(file.realPath);
    if (file.kind == foundation::ContainerFile::Kind::missing && access != foundation::SQLiteAccess::readWrite)
        return false;
    const auto open = foundation::sqliteOpenArguments(file.realPath, access);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(open.name.c_str(), &raw, open.flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    std::unique_ptr<sqlite3, ConnectionCloser> db(raw);
    if (rc != SQLITE_OK) return false;
    // Opening is lazy; reading the schema makes SQLite create the file and check an existing one.
    return sqlite3_exec(db.get(), "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace wotd
