#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/foundation/UUID.h"
#include "platform/objectstore/Configuration.h"
#include "platform/objectstore/Database.h"
#include "platform/objectstore/Migration.h"

namespace wotd {

// Where the database shared with the main application lives, its schema version, and how older files are
// brought up to it. Stateless: every call builds its configuration afresh and nothing is cached here.
struct SharedDatabaseManager {
    static constexpr std::uint64_t version = 35;
    static constexpr std::string_view groupIdentifier = "group.com.quenlo.en.v2";
    static constexpr std::string_view fileName = "default.sqlite";

    // The file `<container of groupIdentifier>/default.sqlite`, schema version 35, migrateSchema as the
    // migration block, the shared schema, and nothing else set (no encryption, read-write, file-backed,
    // no deletion on migration, no compaction, no seed file).
    // Throws objectstore::Error when the container cannot be resolved or a symbolic link on the way to the
    // file leads out of it (what else may not be opened, the object store refuses itself).
    static objectstore::Configuration configuration();

    // A handle on the shared database for the calling thread. Creates the file when it is missing and
    // migrates a file stored at a lower version before returning.
    // Throws objectstore::Error when the container cannot be resolved, the file cannot be opened (locked
    // beyond the busy timeout, not a database, stored by a newer schema version) or a migration fails;
    // the file is then left as it was.
    static objectstore::Database openDatabase();

    // The migration block: given the stored version, applies every step whose version condition holds,
    // in order. Old values a step cannot use leave that object unchanged.
    static void migrateSchema(objectstore::Migration& migration, std::uint64_t oldSchemaVersion);

    // A random UUID drawn on first use and the same for the rest of the process (thread-safe).
    static foundation::UUID processSessionId();
};

// Runs `block` in a write transaction on `db`. Inside an open write transaction the block runs directly
// (no nested transaction); otherwise one transaction is opened around it and committed when it returns.
// An exception from the block reaches the caller; a transaction opened here is then rolled back.
template <class Block>
void safeWrite(objectstore::Database& db, Block&& block) {
    if (db.isInWriteTransaction()) {
        std::forward<Block>(block)();
        return;
    }
    db.write(std::forward<Block>(block));
}

}  // namespace wotd
