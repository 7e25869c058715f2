/*
 * Decides how this process may open an SQLite database and turns that into arguments for
 * sqlite3_open_v2. sqliteAccess checks write permission on the real file's folder and file, then
 * the log companions; sqliteOpenArguments maps the result to a plain path or a percent-encoded
 * immutable "file:" URI.
 */
#include "platform/foundation/SQLiteAccess.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

namespace foundation {

namespace fs = std::filesystem;

namespace {

bool writable(const fs::path& path) {
    // AT_EACCESS checks with the effective user and group, not the real ones that plain access()
    // uses.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

SQLiteAccess sqliteAccess(const fs::path& file) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(file, ec);
    if (ec) real = file;
    const fs::path folder = real.has_parent_path() ? real.parent_path() : fs::path(".");
    const bool fileExists = exists(real.string());
    // A writable folder gives readWrite when the file is missing (SQLite will create it) or
    // writable, else readOnly.
    if (writable(folder)) return !fileExists || writable(real) ? SQLiteAccess::readWrite : SQLiteAccess::readOnly;
    // Example: "/mnt/ro/app.db" with "-wal" but no "-shm" falls through to immutable.
    if (exists(real.string() + "-wal") && exists(real.string() + "-shm")) return SQLiteAccess::readOnly;
    return SQLiteAccess::immutable;
}

namespace {

std::string immutableURI(const fs::path& file) {
    std::error_code ec;
    fs::path path = fs::absolute(file, ec);
    if (ec) path = file;
    std::string uri = "file:";
    for (const unsigned char c : path.string()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
            c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            // Every other byte becomes %XX, e.g. a space "%20" and '?' "%3F", so the path cannot
            // end early or start the query.
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?mode=ro&immutable=1";
}

}  // namespace

SQLiteOpenArguments sqliteOpenArguments(const fs::path& file, SQLiteAccess access) {
    switch (access) {
        case SQLiteAccess::readWrite:
            return {file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE};
        case SQLiteAccess::readOnly:
            return {file.string(), SQLITE_OPEN_READONLY};
        case SQLiteAccess::immutable:
            break;
    }
    return {immutableURI(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI};
}

}  // namespace foundation
