#pragma once

#include <filesystem>
#include <string>

namespace foundation {

// How this process can open an SQLite database file, given what it may write. A file in a container
// that is not writable (a read-only mount, another user's files) must still be read as it stands: opened
// read-write, SQLite silently falls back to read-only and then fails on a database in write-ahead-log
// mode whose log index ("-shm") it cannot create.
enum class SQLiteAccess {
    // The folder is writable, and so is the file when it exists.
    readWrite,
    // The file or its folder is not writable, but SQLite can still read the database as it is: the folder
    // is writable (SQLite makes the log index there), or the log ("-wal") and its index are both there.
    readOnly,
    // The folder is not writable and the log or its index is missing. Only SQLite's immutable mode reads
    // such a file: the main file as it stands, without locks; pages committed to a log whose index is
    // missing cannot be read by SQLite at all.
    immutable,
};

// The access for the database at `file`. Links are followed: SQLite keeps the companions beside the
// real file. Permissions are those of this process (effective user and group).
SQLiteAccess sqliteAccess(const std::filesystem::path& file);

// What sqlite3_open_v2 takes to open `file` with `access`: readWrite opens read-write and creates a
// missing file; readOnly opens read-only; immutable opens a "file:" URI read-only in immutable mode.
struct SQLiteOpenArguments {
    std::string name;
    int flags = 0;  // SQLITE_OPEN_* flags, without threading or symbolic-link flags
};
SQLiteOpenArguments sqliteOpenArguments(const std::filesystem::path& file, SQLiteAccess access);

}  // namespace foundation
