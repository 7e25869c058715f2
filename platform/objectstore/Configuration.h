#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Data.h"
#include "platform/objectstore/Schema.h"

namespace objectstore {

class Migration;

// How Database::open finds, creates, verifies or migrates a database.
struct Configuration {
    // The database file. Its companions "<file>-wal" and "<file>-shm" live beside it.
    std::filesystem::path fileURL;
    // Stored in the file as PRAGMA user_version.
    std::uint64_t schemaVersion = 0;
    // Called once, inside the migration transaction, when the file's version is lower than schemaVersion.
    std::function<void(Migration&, std::uint64_t oldSchemaVersion)> migrationBlock;
    // Encryption is not supported: a key makes open() fail.
    std::optional<foundation::Data> encryptionKey;
    // Opens without writing; a file that needs creating or migrating is then an error.
    bool readOnly = false;
    // A file-less database shared by identifier within the process (fileURL is then ignored).
    std::optional<std::string> inMemoryIdentifier;
    // When the file needs a migration (older version or different stored schema), delete the file and
    // its companions and start empty instead. Never applies to a newer file or to a non-database file.
    bool deleteIfMigrationNeeded = false;
    // Asked on open with the file's total and used bytes; true compacts the file (VACUUM).
    std::function<bool(std::uint64_t totalBytes, std::uint64_t usedBytes)> shouldCompactOnLaunch;
    // Copied to fileURL before opening when fileURL does not exist yet.
    std::optional<std::filesystem::path> seedFilePath;
    // The classes: build with objectstore::schemaOf<A, B, C...>().
    Schema schema;
};

}  // namespace objectstore
