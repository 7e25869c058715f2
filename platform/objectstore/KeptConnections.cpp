#include "platform/objectstore/KeptConnections.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/objectstore/Error.h"

namespace objectstore::detail {

KeptConnections::Files KeptConnections::Files::of(const std::filesystem::path& file) {
    return Files{.database = FileState::of(file),
                 .log = FileState::of(file.string() + "-wal"),
                 .index = FileState::of(file.string() + "-shm")};
}

bool KeptConnections::Files::unchangedSince(const Files& before) const {
    return database.exists && database == before.database && log.sameFile(before.log) &&
           index.sameFile(before.index);
}

KeptConnections& KeptConnections::shared() {
    // Made before the first file session and so destroyed after every static one: at exit the kept
    // connections close as the last ones always did (checkpointing and removing the log).
    static KeptConnections instance;
    return instance;
}

KeptConnections::~KeptConnections() {
    forgetAfterFork();
    for (auto& idle : idle_) close(std::move(idle), Checkpoint::whenSameFile);
}

void KeptConnections::forgetAfterFork() {
    const pid_t self = ::getpid();
    if (owner_ == self) return;
    // Closing would let SQLite run a checkpoint and delete the log under the parent's feet.
    for (auto& idle : idle_) (void)idle.connection.release();
    idle_.clear();
    owner_ = self;
}

void KeptConnections::close(Idle idle, Checkpoint checkpoint) {
    if (!idle.connection) return;
    if (checkpoint == Checkpoint::never ||
        !Files::of(idle.ticket.key.file).database.sameFile(idle.files.database))
        idle.connection->disableCheckpointOnClose();
    idle.connection.reset();
}

KeptConnections::Lookup KeptConnections::reopen(const Key& key) {
    Idle idle;
    {
        std::lock_guard lock(mutex_);
        forgetAfterFork();
        auto it = std::find_if(idle_.rbegin(), idle_.rend(), [&](const Idle& i) { return i.ticket.key == key; });
        if (it == idle_.rend()) return {};
        idle = std::move(*it);
        idle_.erase(std::next(it).base());
        idle.ticket.writesBefore = writesEnded_;
    }
    if (!Files::of(key.file).unchangedSince(idle.files)) {
        close(std::move(idle), Checkpoint::never);
        return Lookup{.reopened = std::nullopt, .failedCheck = true};
    }
    bool current = false;
    try {
        auto s = idle.connection->cached("SELECT * FROM pragma_user_version, pragma_schema_version");
        current = s->step() && static_cast<std::uint64_t>(s->columnInt(0)) == key.schemaVersion &&
                  s->columnInt(1) == idle.ticket.schemaCookie;
    } catch (const Error&) {
        current = false;
    }
    if (!current) {
        close(std::move(idle), Checkpoint::never);
        return Lookup{.reopened = std::nullopt, .failedCheck = true};
    }
    return Lookup{.reopened = Reopened{std::move(idle.connection), std::move(idle.ticket)}, .failedCheck = false};
}

void KeptConnections::keep(Ticket ticket, std::unique_ptr<Connection> connection) {
    Files files = Files::of(ticket.key.file);
    Idle idle{.ticket = std::move(ticket), .files = std::move(files), .connection = std::move(connection)};
    std::optional<Idle> closing;
    {
        std::lock_guard lock(mutex_);
        forgetAfterFork();
        if (idle.ticket.writesBefore != writesEnded_) {
            closing = std::move(idle);
        } else {
            idle_.push_back(std::move(idle));
            if (idle_.size() > kMaxIdle) {
                closing = std::move(idle_.front());
                idle_.erase(idle_.begin());
            }
        }
    }
    if (closing) close(std::move(*closing), Checkpoint::whenSameFile);
}

std::uint64_t KeptConnections::writesEnded() {
    std::lock_guard lock(mutex_);
    return writesEnded_;
}

void KeptConnections::fileWritten(const std::string& file) {
    std::vector<Idle> closing;
    {
        std::lock_guard lock(mutex_);
        forgetAfterFork();
        ++writesEnded_;
        for (auto it = idle_.begin(); it != idle_.end();) {
            if (it->ticket.key.file == file) {
                closing.push_back(std::move(*it));
                it = idle_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& idle : closing) close(std::move(idle), Checkpoint::whenSameFile);
}

}  // namespace objectstore::detail
