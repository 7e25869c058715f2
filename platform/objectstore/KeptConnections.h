#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/objectstore/Connection.h"
#include "platform/objectstore/FileState.h"

namespace objectstore::detail {

// Idle connections to database files, kept between the Database handles of this process. A new
// connection costs an open and, on its first statement, SQLite's parsing of the whole schema (most of a
// millisecond for a hundred tables); a kept one costs three stat() calls and one query. Only connections
// that read are kept: one whose session changed the file is closed as before, so that the last close
// still checkpoints and removes the log. Thread-safe; a connection is used by one session at a time.
class KeptConnections {
  public:
    // What a kept connection was opened and verified for. A connection is only handed out again for the
    // same file name, access, schema and version.
    struct Key {
        std::string file;
        Connection::Access access = Connection::Access::readWrite;
        std::string schemaFingerprint;
        std::uint64_t schemaVersion = 0;
        bool operator==(const Key&) const = default;
    };
    // Given to a session whose connection may be kept when it ends.
    struct Ticket {
        Key key;
        std::int64_t schemaCookie = 0;  // PRAGMA schema_version when the schema was last verified
        pid_t openedBy = 0;             // a connection is never used or closed by a forked child
        std::uint64_t writesBefore = 0;  // writesEnded() when the connection was handed out
    };
    // The database file, its log and the log's index when a connection was put aside.
    struct Files {
        FileState database, log, index;
        static Files of(const std::filesystem::path& file);
        // Still the same database file, unwritten outside SQLite (size and modification time), with the
        // same log and index files (those grow and shrink in use, so only their identity counts).
        bool unchangedSince(const Files& before) const;
    };
    struct Reopened {
        std::unique_ptr<Connection> connection;
        Ticket ticket;
    };
    struct Lookup {
        std::optional<Reopened> reopened;
        // A kept connection was found but failed the check: the file was replaced or written outside
        // SQLite, or its schema or version changed, so what was verified about it no longer holds.
        bool failedCheck = false;
    };

    static KeptConnections& shared();
    ~KeptConnections();

    // The most recently kept connection for the key, checked: the file unchanged since it was put aside
    // (see Files), and still at the key's version and the verified schema (user_version and schema
    // cookie, read in one statement). None when there is none or it failed the check; a connection
    // that failed is closed without checkpointing, so a file that changed under it is not written.
    Lookup reopen(const Key& key);
    // Puts a connection aside after its session ended (no transaction open). The oldest one beyond a
    // few is closed. A connection handed out before a session of this process wrote to a file is closed
    // instead: it may be the last one to that file, which must checkpoint and remove the log.
    void keep(Ticket ticket, std::unique_ptr<Connection> connection);
    // Closes every kept connection to the file and counts a write (after a session wrote to it, or before
    // the file is deleted).
    void fileWritten(const std::string& file);
    // How many writes were counted so far.
    std::uint64_t writesEnded();

  private:
    struct Idle {
        Ticket ticket;
        Files files;
        std::unique_ptr<Connection> connection;
    };
    enum class Checkpoint { whenSameFile, never };
    static constexpr std::size_t kMaxIdle = 4;

    KeptConnections() = default;
    // In a forked child the parent's connections are left alone: not used, not closed.
    void forgetAfterFork();
    static void close(Idle idle, Checkpoint checkpoint);

    std::mutex mutex_;
    pid_t owner_ = 0;
    std::uint64_t writesEnded_ = 0;
    std::vector<Idle> idle_;  // the most recently kept last
};

}  // namespace objectstore::detail
