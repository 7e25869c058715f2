// Opening: create, verify or migrate a file, with a process-wide record of files already verified.

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_set>

#include "platform/foundation/RegularFile.h"
#include "platform/foundation/SQLiteAccess.h"
#include "platform/objectstore/Error.h"
#include "platform/objectstore/KeptConnections.h"
#include "platform/objectstore/Migrator.h"
#include "platform/objectstore/ReadScope.h"
#include "platform/objectstore/Session.h"
#include "platform/objectstore/SessionImpl.h"
#include "platform/objectstore/TableLayout.h"
#include "platform/objectstore/Transaction.h"

namespace objectstore::detail {

namespace {

namespace fs = std::filesystem;

// Files verified at (version, schema) in this process, by path and file identity.
class VerifiedFiles {
  public:
    // The registry is a function-local static, so there is one per process and its construction is
    // thread-safe. Every member locks the same mutex, because sessions may be opened from several
    // threads.
    static VerifiedFiles& shared() {
        static VerifiedFiles instance;
        return instance;
    }
    // openFile asks this before skipping prepare(). A hit still costs a user_version query on a
    // fresh connection, never a schema comparison.
    bool contains(const std::string& key) {
        std::lock_guard lock(mutex_);
        return keys_.count(key) != 0;
    }
    // This is recorded only after prepare() has returned ready and any compaction is done, so a
    // key here means the file held the declared tables at that version.
    void insert(const std::string& key) {
        std::lock_guard lock(mutex_);
        keys_.insert(key);
    }
    // The key is dropped when user_version no longer matches on a fast reopen, or when a kept
    // connection failed its check. The next open then runs the full verification again.
    void erase(const std::string& key) {
        std::lock_guard lock(mutex_);
        keys_.erase(key);
    }

  private:
    std::mutex mutex_;
    std::unordered_set<std::string> keys_;
};

// The key holds the normalised absolute path, then device:inode, then the version, then the schema
// fingerprint, one per line. A file replaced at the same path gets a new inode and so a new key.
// There is no key when stat fails or the path is not a regular file.
std::optional<std::string> verifiedKey(const fs::path& file, std::uint64_t version,
                                       const std::string& print) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // lexically_normal makes "dir/./db" and "dir/db" give the same key. It does not resolve
    // symbolic links, so two links to one file share only the device:inode part.
    std::string key = fs::absolute(file).lexically_normal().string();
    key += '\n' + std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + '\n' +
           std::to_string(version) + '\n';
    key += print;
    return key;
}

// Rejects a schema before any file is opened. Names starting with "sqlite_" are reserved by
// SQLite. Names starting with kStagingPrefix or containing '.' are refused, as are property names
// equal to kKeyColumn, since those names would clash with the tables and columns this store
// derives.
void validate(const Schema& schema) {
    for (const auto& c : schema.classes) {
        if (c.className.empty() || c.className.find('.') != std::string::npos ||
            c.className.rfind("sqlite_", 0) == 0 || c.className.rfind(std::string(kStagingPrefix), 0) == 0)
            throw Error("invalid class name \"" + c.className + "\"");
        int primaryKeys = 0;
        for (const auto& p : c.properties) {
            if (p.name.empty() || p.name == kKeyColumn || p.name.find('.') != std::string::npos)
                throw Error("invalid property name \"" + p.name + "\" in class " + c.className);
            // The count includes p itself, so a value above 1 means another property has the same
            // name. The first duplicate found throws.
            int same = 0;
            for (const auto& q : c.properties) same += q.name == p.name;
            if (same > 1) throw Error("property " + c.className + "." + p.name + " is declared twice");
            if (p.isPrimaryKey) ++primaryKeys;
            if (p.isPrimaryKey && p.isList)
                throw Error("list " + c.className + "." + p.name + " cannot be a primary key");
            if (p.type == PropertyType::Object && !schema.objectSchema(p.objectClassName))
                throw Error(c.className + "." + p.name + " links to the undeclared class \"" +
                            p.objectClassName + "\"");
            // An inverse relation must name a property of its origin class that is an Object link
            // whose target is this very class. A link from that class to some other class is
            // refused.
            if (p.type == PropertyType::LinkingObjects) {
                const ObjectSchema* origin = schema.objectSchema(p.objectClassName);
                const Property* link = origin ? origin->property(p.linkOriginPropertyName) : nullptr;
                if (!link || link->type != PropertyType::Object || link->objectClassName != c.className)
                    throw Error("inverse relation " + c.className + "." + p.name + " names no link of " +
                                p.objectClassName + " to " + c.className);
            }
        }
        // Primary keys are counted across the whole class. Only a second one is an error, so a
        // class may have none.
        if (primaryKeys > 1) throw Error("class " + c.className + " has more than one primary key");
    }
}

// The first 100 bytes of a database file: the format string and, at offset 60, the schema version.
struct Header {
    // empty means the read returned no bytes at all. In that case neither of the other fields is
    // looked at.
    bool empty = false;
    bool isDatabase = false;
    std::uint32_t userVersion = 0;
};

// This throws when the file cannot be opened or read. Otherwise it reads at most 100 bytes and
// reports a database only when all 100 are present and the magic matches.
Header readHeader(const fs::path& file) {
    const auto opened = foundation::RegularFile::open(file);
    const auto bytes = opened ? opened->read(100) : std::nullopt;
    if (!bytes) throw Error("cannot read the file", file);
    Header h;
    if (bytes->empty()) {
        h.empty = true;
        return h;
    }
    // The comparison covers 16 bytes, which is the 15 letters plus the literal's terminating NUL,
    // matching the header's NUL byte.
    static constexpr char kMagic[] = "SQLite format 3";  // followed by a NUL byte
    h.isDatabase = bytes->size() == 100 && std::equal(kMagic, kMagic + 16, bytes->begin());
    // A file shorter than 64 bytes has no version field, so userVersion stays 0.
    if (bytes->size() < 64) return h;
    const auto& b = *bytes;
    // The version is stored big-endian. For example, bytes 00 00 01 2C at offsets 60..63 give (1
    // << 8) | 0x2C = 300.
    h.userVersion = (std::uint32_t{b[60]} << 24) | (std::uint32_t{b[61]} << 16) |
                    (std::uint32_t{b[62]} << 8) | std::uint32_t{b[63]};
    return h;
}

// Read errors become 0 here, because the result only feeds the failed-migration key, where an
// unreadable header should not prevent building one.
std::uint32_t headerVersion(const fs::path& file) {
    try {
        return readHeader(file).userVersion;
    } catch (const Error&) {
        return 0;
    }
}

// A migration that failed; the file was left as it was.
struct MigrationFailed : Error {
    using Error::Error;
};

// Files whose migration failed in this process, with the error it gave, by what the outcome depends on:
// the file's identity and state (device, inode, size, modification time of the file and of its log, stored
// version) and the migration asked for (version, classes, the migration code). While none of that changes,
// trying again would only fail again, after reading the whole file.
class FailedMigrations {
  public:
    static FailedMigrations& shared() {
        static FailedMigrations instance;
        return instance;
    }
    // The stored Error is returned as a copy, which openFile throws again in place of retrying the
    // migration.
    std::optional<Error> find(const std::string& key) {
        std::lock_guard lock(mutex_);
        const auto found = errors_.find(key);
        if (found == errors_.end()) return std::nullopt;
        return found->second;
    }
    void remember(const std::string& key, const Error& error) {
        std::lock_guard lock(mutex_);
        // Each entry is one file's state; a process that meets this many has no use for the old ones.
        if (errors_.size() >= 64) errors_.clear();
        // insert_or_assign replaces an earlier error under the same key instead of keeping the
        // first one.
        errors_.insert_or_assign(key, error);
    }

  private:
    std::mutex mutex_;
    std::map<std::string, Error> errors_;
};

// Size and modification time down to nanoseconds are included, so any write that changes either
// gives a different state and a different key.
std::string stateOf(const struct stat& st) {
    return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) +
           ':' + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
}

// There is no key for a missing or non-regular file. The log's state is added when "-wal" exists,
// so commits still sitting in the log, which leave the main file unchanged, also change the key.
std::optional<std::string> failedMigrationKey(const fs::path& file, const Configuration& config,
                                              const std::string& print) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string key = fs::absolute(file).lexically_normal().string() + '\n' + stateOf(st);
    struct stat log {};
    if (::stat((file.string() + "-wal").c_str(), &log) == 0) key += "\nlog " + stateOf(log);
    key += "\nstored " + std::to_string(headerVersion(file)) + "\nwanted " +
           std::to_string(config.schemaVersion) + '\n' + print;
    // The migration callable is identified only by the type name that target_type() reports.
    if (config.migrationBlock)
        key += std::string("\nmigration ") + config.migrationBlock.target_type().name();
    return key;
}

// The error_code overloads make a missing or unreadable path give false instead of throwing.
bool nonEmptyFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0;
}

// The suffix is appended to the whole name, so "data.db" with "-wal" gives "data.db-wal", not a
// new extension.
fs::path companion(const fs::path& file, const char* suffix) {
    return fs::path(file.string() + suffix);
}

// The stored schema version, read without writing anything: from the header, or, while a write-ahead log
// holds committed pages SQLite can read, through a read-only connection that never checkpoints.
std::uint64_t storedVersionUntouched(const fs::path& file, foundation::SQLiteAccess access) {
    // An empty file counts as version 0, ready to be created. Anything without the SQLite magic is
    // refused before SQLite touches it.
    const Header h = readHeader(file);
    if (h.empty) return 0;
    if (!h.isDatabase) throw Error("not a database file (unrecognised header); it was left untouched", file);
    // With an immutable file, or without a non-empty log, the header's version is current and no
    // connection is needed.
    if (access == foundation::SQLiteAccess::immutable || !nonEmptyFile(companion(file, "-wal")))
        return h.userVersion;
    // Committed pages in the log may hold a newer user_version than the header. So a read-only
    // probe reads it, and it is told not to checkpoint on close, which keeps the file's bytes
    // unchanged.
    Connection probe(file, file.string(), Connection::Access::readOnly);
    probe.disableCheckpointOnClose();
    return static_cast<std::uint64_t>(probe.queryInt("PRAGMA user_version"));
}

[[noreturn]] void throwNewer(const fs::path& file, std::uint64_t stored, std::uint64_t declared) {
    throw Error("the file has schema version " + std::to_string(stored) +
                    ", newer than this program's version " + std::to_string(declared) +
                    "; it was left untouched",
                file);
}

void setWalMode(Connection& c) {
    bool wal = false;
    {
        Statement s(c.get(), "PRAGMA journal_mode", c.file(), false);
        wal = s.step() && s.columnText(0) == "wal";
    }
    if (!wal) c.exec("PRAGMA journal_mode = WAL");
}

bool hasClassTables(const Schema& stored) {
    return !stored.classes.empty();
}

// This removes the database and its log, shared-memory index and rollback journal. Errors,
// including a missing file, are ignored.
void deleteDatabaseFiles(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(companion(file, suffix), ec);
}

enum class Outcome {
    ready,
    startOver,          // another process changed the file meanwhile: look again
    deleteAndStartOver  // deleteIfMigrationNeeded applies
};

// An error's message without the "<file>: " that Error puts first.
std::string messageOf(const std::exception& e) {
    std::string what = e.what();
    if (const auto* err = dynamic_cast<const Error*>(&e); err && !err->file.empty()) {
        const std::string prefix = err->file.string() + ": ";
        if (what.rfind(prefix, 0) == 0) what.erase(0, prefix.size());
    }
    return what;
}

// Brings the open connection's database to the declared form; the session is already built around it.
Outcome prepare(const std::shared_ptr<Session>& session, const Configuration& config, bool isFile) {
    Session::Impl& impl = session->impl();
    Connection& c = *impl.connection;
    const Schema& declared = session->schema();
    const std::uint64_t want = config.schemaVersion;

    std::uint64_t version = 0;
    Schema stored;
    {
        // The version and the stored schema are read in one read transaction, so both come from
        // the same snapshot.
        Transaction look(c, Transaction::Kind::read);
        version = static_cast<std::uint64_t>(c.queryInt("PRAGMA user_version"));
        // This is the fast path: the version matches and the tables are present. A declared
        // version of 0 never takes it, so such a database always goes through readStoredSchema.
        if (version == want && want != 0 && holdsDeclaredTables(c, declared)) {
            look.commit();
            return Outcome::ready;
        }
        stored = readStoredSchema(c);
        look.commit();
    }
    // A newer file is refused without a checkpoint on close, so this connection does not move log
    // pages into it.
    if (version > want) {
        c.disableCheckpointOnClose();
        throwNewer(impl.path, version, want);
    }

    // This is called inside a write transaction. It compares what is seen now with the earlier
    // snapshot, and any difference means another process changed the file between the two
    // transactions, so the caller starts over.
    auto recheck = [&](Transaction&) {
        const auto now = static_cast<std::uint64_t>(c.queryInt("PRAGMA user_version"));
        return now == version && readStoredSchema(c) == stored;
    };

    if (version == 0 && !hasClassTables(stored) && want != 0) {
        // A new database.
        if (impl.readOnly) throw Error("the database is empty and cannot be created read-only", impl.path);
        impl.changedFile = true;
        // The journal mode is switched before the write transaction, since SQLite cannot change
        // into WAL mode inside a transaction.
        if (isFile) setWalMode(c);
        Transaction create(c, Transaction::Kind::write);
        if (!recheck(create)) return Outcome::startOver;
        for (const auto& cls : declared.classes)
            for (const auto& sql : createStatements(cls)) c.exec(sql);
        // user_version is written in the same transaction as the tables, so a failed creation
        // leaves the file at version 0.
        c.exec("PRAGMA user_version = " + std::to_string(want));
        create.commit();
        return Outcome::ready;
    }

    // At the same version, stored classes must match the declared ones exactly. Declared classes
    // with no table get their tables created.
    if (version == want) {
        std::vector<const ObjectSchema*> missing;
        for (const auto& cls : declared.classes) {
            const ObjectSchema* s = stored.objectSchema(cls.className);
            if (!s) {
                missing.push_back(&cls);
                continue;
            }
            if (auto diff = schemaDifference(*s, cls)) {
                // Deleting is only an option for a writable file. An in-memory or read-only
                // database gets the error instead.
                if (config.deleteIfMigrationNeeded && isFile && !impl.readOnly)
                    return Outcome::deleteAndStartOver;
                throw Error("the stored class " + cls.className +
                                " differs from the declared one at schema version " + std::to_string(want) +
                                " (" + *diff + "); a migration to a higher version is needed",
                            impl.path);
            }
        }
        if (missing.empty()) return Outcome::ready;
        if (impl.readOnly)
            throw Error(
                "class " + missing.front()->className + " has no table and the database is open read-only",
                impl.path);
        impl.changedFile = true;
        Transaction add(c, Transaction::Kind::write);
        if (!recheck(add)) return Outcome::startOver;
        for (const ObjectSchema* cls : missing)
            for (const auto& sql : createStatements(*cls)) c.exec(sql);
        add.commit();
        return Outcome::ready;
    }

    // An older version: migrate in one transaction.
    if (impl.readOnly)
        throw Error("the file has schema version " + std::to_string(version) + " and needs a migration to " +
                        std::to_string(want) + ", but it is open read-only",
                    impl.path);
    // deleteIfMigrationNeeded makes an older file be deleted and created again, rather than
    // migrated.
    if (config.deleteIfMigrationNeeded && isFile) return Outcome::deleteAndStartOver;
    impl.changedFile = true;
    // A file another program created in rollback-journal mode moves to WAL with its migration, the first
    // change this program makes to it; opening a current file to read leaves its mode and bytes alone.
    // Best effort: switching needs a moment without other connections, and the file works either way.
    if (isFile) {
        try {
            setWalMode(c);
        } catch (const Error&) {
        }
    }
    c.exec("PRAGMA foreign_keys = OFF");
    try {
        Transaction migrate(c, Transaction::Kind::write);
        if (!recheck(migrate)) {
            c.exec("PRAGMA foreign_keys = ON");
            return Outcome::startOver;
        }
        try {
            // Any exception from the migration becomes MigrationFailed, keeping the SQLite code
            // when it was an Error. openFile then records it in FailedMigrations.
            runMigration(session, stored, version, config);
        } catch (const std::exception& e) {
            const auto* err = dynamic_cast<const Error*>(&e);
            throw MigrationFailed("migration from schema version " + std::to_string(version) + " to " +
                                      std::to_string(want) +
                                      " failed, the file was left as it was: " + messageOf(e),
                                  impl.path, err ? err->sqliteCode : 0);
        }
        migrate.commit();
    } catch (...) {
        try {
            c.exec("PRAGMA foreign_keys = ON");
        } catch (...) {
        }
        throw;
    }
    c.exec("PRAGMA foreign_keys = ON");
    return Outcome::ready;
}

// Letters, digits, '-' and '_' are kept, and every other byte is percent-encoded. For example, "a
// b" gives "file:objectstore-memory-a%20b?mode=memory&cache=shared". The shared cache lets
// connections with the same URI reach one in-memory database.
std::string inMemoryUri(const std::string& identifier) {
    std::string uri = "file:objectstore-memory-";
    for (unsigned char ch : identifier) {
        if (std::isalnum(ch) || ch == '-' || ch == '_') {
            uri += static_cast<char>(ch);
        } else {
            // Four bytes hold '%', two hex digits and the terminating NUL.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", ch);
            uri += buf;
        }
    }
    return uri + "?mode=memory&cache=shared";
}

std::shared_ptr<Session> makeSession(std::unique_ptr<Connection> connection,
                                     std::shared_ptr<const CompiledSchema> compiled, const fs::path& path,
                                     bool readOnly) {
    auto impl = std::make_unique<Session::Impl>();
    impl->connection = std::move(connection);
    impl->compiled = std::move(compiled);
    impl->path = path;
    impl->readOnly = readOnly;
    return std::make_shared<Session>(std::move(impl));
}

// The callback gets the total bytes and the used bytes. For example, 1000 pages of 4096 bytes with
// 200 free give 4096000 and 3276800. A VACUUM marks the session as having changed the file.
void compactIfAsked(Session::Impl& impl, const Configuration& config, bool readOnly) {
    if (!config.shouldCompactOnLaunch || readOnly) return;
    Connection& c = *impl.connection;
    const auto pages = static_cast<std::uint64_t>(c.queryInt("PRAGMA page_count"));
    const auto pageSize = static_cast<std::uint64_t>(c.queryInt("PRAGMA page_size"));
    const auto freePages = static_cast<std::uint64_t>(c.queryInt("PRAGMA freelist_count"));
    if (config.shouldCompactOnLaunch(pages * pageSize, (pages - freePages) * pageSize)) {
        impl.changedFile = true;
        c.exec("VACUUM");
    }
}

// A kept connection matches only the same file string, access mode, schema fingerprint and schema
// version.
KeptConnections::Key keptKey(const Configuration& config, const std::string& print,
                             Connection::Access access) {
    return KeptConnections::Key{.file = config.fileURL.string(),
                                .access = access,
                                .schemaFingerprint = print,
                                .schemaVersion = config.schemaVersion};
}

// Lets the session's connection be kept when it ends, for the schema as verified now.
void allowKeeping(Session::Impl& impl, const Configuration& config, const std::string& print,
                  Connection::Access access) {
    // The ticket records, as they are at this moment, the schema cookie, the opening process id
    // and the registry's count of ended writes.
    impl.keep = KeptConnections::Ticket{.key = keptKey(config, print, access),
                                        .schemaCookie = impl.connection->queryInt("PRAGMA schema_version"),
                                        .openedBy = ::getpid(),
                                        .writesBefore = KeptConnections::shared().writesEnded()};
}

// A session on a kept connection to the file, when one is still valid for this configuration. When the
// kept one failed its check, the file is verified again as on its first open in this process.
std::shared_ptr<Session> reopenKept(const Configuration& config,
                                    const std::shared_ptr<const CompiledSchema>& compiled,
                                    const std::string& print, Connection::Access access, bool readOnly) {
    auto kept = KeptConnections::shared().reopen(keptKey(config, print, access));
    // When a kept connection fails its check, the verified record is dropped too, so the next open
    // of the file runs prepare() again.
    if (kept.failedCheck)
        if (auto key = verifiedKey(config.fileURL, config.schemaVersion, print))
            VerifiedFiles::shared().erase(*key);
    if (!kept.reopened) return nullptr;
    auto session = makeSession(std::move(kept.reopened->connection), compiled, config.fileURL, readOnly);
    session->impl().keep = std::move(kept.reopened->ticket);
    // Compaction is offered on a reused connection as well as on a new one.
    compactIfAsked(session->impl(), config, readOnly);
    return session;
}

// Refuses what must never be opened as a database: a FIFO (reading it would wait for ever), a directory,
// a device, and a symbolic link to nothing (SQLite would create the link's target, wherever it points).
void checkFileKind(const fs::path& file) {
    struct stat st {};
    // lstat examines the path itself. A missing path is accepted, because the file is created
    // later.
    if (::lstat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return;
        throw Error(std::string("cannot examine the file: ") + std::strerror(errno), file);
    }
    // The link is followed with stat, which overwrites st with the target's information, so the
    // regular-file test below applies to the target.
    if (S_ISLNK(st.st_mode) && ::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) throw Error("a symbolic link to nothing; nothing is created through it", file);
        throw Error(std::string("cannot examine the file: ") + std::strerror(errno), file);
    }
    if (!S_ISREG(st.st_mode)) throw Error("not a regular file; it was left untouched", file);
}

// Opens, creates, verifies or migrates a database file.
std::shared_ptr<Session> openFile(const Configuration& config, const std::shared_ptr<const CompiledSchema>& compiled,
                                  const std::string& print);

}  // namespace

std::shared_ptr<Session> Session::open(const Configuration& config) {
    const fs::path& file = config.fileURL;
    const fs::path label =
        config.inMemoryIdentifier ? fs::path("memory:" + *config.inMemoryIdentifier) : file;
    // An encryption key is refused before anything is opened.
    if (config.encryptionKey) throw Error("encryption is not supported", label);
    // SQLite's user_version is a signed 32-bit integer, so larger versions cannot be stored.
    if (config.schemaVersion > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw Error("schema version " + std::to_string(config.schemaVersion) + " is too large", label);
    const std::string print = fingerprint(config.schema);
    std::shared_ptr<const CompiledSchema> compiled;
    // Errors from both compiling and validating are reported as an invalid schema, under the file
    // or memory label.
    try {
        compiled = compile(config.schema, print);
        validate(compiled->schema);
    } catch (const Error& e) {
        throw Error(std::string("invalid schema: ") + e.what(), label);
    }

    if (config.inMemoryIdentifier) {
        // Each attempt opens a fresh connection to the shared in-memory database. prepare() runs
        // with isFile false, so WAL and deletion are never used, and after three attempts that did
        // not end ready the open gives up.
        for (int attempt = 0;; ++attempt) {
            auto session =
                makeSession(std::make_unique<Connection>(label, inMemoryUri(*config.inMemoryIdentifier),
                                                         Connection::Access::readWriteCreate, true),
                            compiled, label, false);
            // The foreign_keys setting belongs to each connection, so it is set on every new one.
            session->impl().connection->exec("PRAGMA foreign_keys = ON");
            const Outcome outcome = prepare(session, config, false);
            if (outcome == Outcome::ready) return session;
            if (attempt >= 2 || outcome == Outcome::deleteAndStartOver)
                throw Error("the in-memory database needs a migration", label);
        }
    }
    if (file.empty()) throw Error("no database file given");

    // Inside a read scope, later opens of the file share the first one's session and read transaction.
    const std::string scopeKey = file.string() + '\n' + print + '\n' + std::to_string(config.schemaVersion) +
                                 (config.readOnly ? "\nread-only" : "");
    // When a read scope already holds a session for the same file, schema, version and read-only
    // flag, that session is returned and nothing is opened.
    if (auto session = sessionInReadScope(scopeKey)) return session;
    auto session = openFile(config, compiled, print);
    joinReadScope(scopeKey, session);
    return session;
}

namespace {

std::shared_ptr<Session> openFile(const Configuration& config, const std::shared_ptr<const CompiledSchema>& compiled,
                                  const std::string& print) {
    const fs::path& file = config.fileURL;
    // The steps run in order: check the file kind, choose the access, try a kept connection, try
    // the verified fast path, check the failed-migration cache, and only then verify in full.
    checkFileKind(file);
    // A file this process may not write is read as it stands, without creating or migrating anything.
    const foundation::SQLiteAccess fileAccess = foundation::sqliteAccess(file);
    // A file that cannot be written forces read-only even when the configuration allows writing.
    const bool readOnly = config.readOnly || fileAccess != foundation::SQLiteAccess::readWrite;
    const auto access = fileAccess == foundation::SQLiteAccess::immutable ? Connection::Access::immutable
                        : readOnly                                        ? Connection::Access::readOnly
                                                                          : Connection::Access::readWrite;
    if (auto session = reopenKept(config, compiled, print, access, readOnly)) return session;
    // Even for a verified file, user_version is checked on the new connection, since another
    // process may have migrated the file since it was verified.
    if (auto key = verifiedKey(file, config.schemaVersion, print);
        key && VerifiedFiles::shared().contains(*key)) {
        auto connection = std::make_unique<Connection>(file, file.string(), access);
        connection->exec("PRAGMA foreign_keys = ON");
        if (static_cast<std::uint64_t>(connection->queryInt("PRAGMA user_version")) == config.schemaVersion) {
            auto session = makeSession(std::move(connection), compiled, file, readOnly);
            allowKeeping(session->impl(), config, print, access);
            compactIfAsked(session->impl(), config, readOnly);
            return session;
        }
        VerifiedFiles::shared().erase(*key);
    }

    if (auto key = failedMigrationKey(file, config, print))
        if (auto failed = FailedMigrations::shared().find(*key)) throw *failed;

    // The loop allows three attempts. Attempts are repeated only when another process changed the
    // file meanwhile, or after deleting it.
    for (int attempt = 0;; ++attempt) {
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            if (config.seedFilePath) {
                // copy_file fails by default when the destination exists, for example when another
                // process created the file after the check above.
                if (!fs::copy_file(*config.seedFilePath, file, ec))
                    throw Error(
                        "cannot copy the seed file " + config.seedFilePath->string() + ": " + ec.message(),
                        file);
            } else if (readOnly) {
                throw Error(config.readOnly ? "the file does not exist and cannot be created read-only"
                                            : "the file does not exist and its folder is not writable",
                            file);
            }
        }
        // This is checked again because the seed copy may have just created the file.
        if (fs::exists(file, ec)) {
            const std::uint64_t stored = storedVersionUntouched(file, fileAccess);
            if (stored > config.schemaVersion) throwNewer(file, stored, config.schemaVersion);
            // Refused before a connection exists: a read-only connection to a file in write-ahead-log
            // mode would leave a log and its index behind.
            if (readOnly && stored < config.schemaVersion)
                throw Error(stored == 0
                                ? "the database is empty and cannot be created read-only"
                                : "the file has schema version " + std::to_string(stored) +
                                      " and needs a migration to " + std::to_string(config.schemaVersion) +
                                      ", but it is open read-only",
                            file);
        }
        // A writable open may create the file; a read-only open keeps the access chosen above.
        auto session =
            makeSession(std::make_unique<Connection>(file, file.string(),
                                                     readOnly ? access : Connection::Access::readWriteCreate),
                        compiled, file, readOnly);
        Connection& c = *session->impl().connection;
        c.exec("PRAGMA foreign_keys = ON");
        Outcome outcome = Outcome::startOver;
        try {
            outcome = prepare(session, config, true);
        } catch (const MigrationFailed& failure) {
            // Remembered as the file is once this connection has rolled back and closed.
            session.reset();
            if (auto key = failedMigrationKey(file, config, print))
                FailedMigrations::shared().remember(*key, failure);
            throw;
        }
        // Only a ready session is compacted, recorded as verified and made eligible for keeping,
        // in that order.
        if (outcome == Outcome::ready) {
            compactIfAsked(session->impl(), config, readOnly);
            if (auto key = verifiedKey(file, config.schemaVersion, print))
                VerifiedFiles::shared().insert(*key);
            allowKeeping(session->impl(), config, print, access);
            return session;
        }
        if (attempt >= 2) throw Error("the file kept changing while it was being opened", file);
        if (outcome == Outcome::deleteAndStartOver) {
            session.reset();
            // The file is reported as written to the kept-connection registry before it and its
            // companion files are deleted and the loop starts over.
            KeptConnections::shared().fileWritten(file.string());
            deleteDatabaseFiles(file);
        }
    }
}

}  // namespace

}  // namespace objectstore::detail
