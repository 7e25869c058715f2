#include "platform/foundation/UserDefaults.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <mutex>
#include <system_error>

#include "platform/foundation/AppGroups.h"
#include "platform/foundation/ContainerFile.h"
#include "platform/foundation/SQLiteAccess.h"

namespace foundation {

namespace {

constexpr int kFormatVersion = 1;
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kCreateTable = R"sql(
CREATE TABLE IF NOT EXISTS preferences (
    key   TEXT PRIMARY KEY NOT NULL,
    type  TEXT NOT NULL,
    value ANY NOT NULL,
    CHECK ((type = 'data'    AND typeof(value) = 'blob')
        OR (type = 'string'  AND typeof(value) = 'text')
        OR (type = 'bool'    AND typeof(value) = 'integer' AND value IN (0, 1))
        OR (type = 'integer' AND typeof(value) = 'integer')
        OR (type = 'double'  AND typeof(value) = 'real'))
) STRICT)sql";

struct DbClose {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using DbHandle = std::unique_ptr<sqlite3, DbClose>;
using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Resets and clears a statement when a use of it ends, however it ends.
struct StatementUse {
    sqlite3_stmt* stmt;
    ~StatementUse() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return Statement(stmt);
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<int> pragmaInt(sqlite3* db, const char* sql) {
    Statement s = prepare(db, sql);
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int(s.get(), 0);
}

int bindKey(sqlite3_stmt* stmt, int index, std::string_view key) {
    return sqlite3_bind_text(stmt, index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

std::string lowercase(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Where a suite's file lives inside its container.
std::filesystem::path relativePath(std::string_view suiteName) {
    return std::filesystem::path("Library") / "Preferences" / (std::string(suiteName) + ".sqlite");
}

template <typename Number>
std::optional<Number> parseExactly(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

struct UserDefaults::Impl {
    std::string suiteName;
    mutable std::mutex mutex;
    DbHandle db;
    Statement select, upsert, remove, listKeys;
    std::uint64_t openedUnderRoot = 0;  // AppGroups::rootGeneration() when db was opened
    std::optional<std::filesystem::path> openedFile;  // the file db has open

    // Opens the file if not yet open. Caller holds the mutex.
    void closeFile() {
        select.reset();
        upsert.reset();
        remove.reset();
        listKeys.reset();
        db.reset();
    }

    bool ensureOpen() {
        const std::uint64_t rootNow = AppGroups::rootGeneration();
        if (db && openedUnderRoot == rootNow) return true;
        const auto file = UserDefaults::fileURL(suiteName);
        if (db && file == openedFile) {
            // The root was set again (a request's world and back) but the suite is the same file.
            openedUnderRoot = rootNow;
            return true;
        }
        if (db) closeFile();  // the containers moved: this suite now lives in another file
        const auto container = AppGroups::containerURL(suiteName);
        if (!container) return false;
        // Only a regular file inside the container is opened, and only there is one created.
        const ContainerFile where = ContainerFile::resolve(*container, relativePath(suiteName));
        if (where.kind == ContainerFile::Kind::missing) {
            std::error_code ec;
            std::filesystem::create_directories(where.realPath.parent_path(), ec);
            if (ec) return false;
        } else if (where.kind != ContainerFile::Kind::regular) {
            return false;
        }
        // A suite this process may not write is read as it stands.
        const SQLiteAccess access = sqliteAccess(where.realPath);
        if (where.kind == ContainerFile::Kind::missing && access != SQLiteAccess::readWrite) return false;
        // The real path has no link left; one put there meanwhile is refused rather than followed.
        const SQLiteOpenArguments open = sqliteOpenArguments(where.realPath, access);
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(open.name.c_str(), &raw, open.flags | SQLITE_OPEN_NOFOLLOW, nullptr);
        DbHandle handle(raw);
        if (rc != SQLITE_OK) return false;
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        sqlite3_extended_result_codes(raw, 1);

        const bool writable = access == SQLiteAccess::readWrite;
        if (writable) {
            Statement journal = prepare(raw, "PRAGMA journal_mode = WAL");
            if (!journal || sqlite3_step(journal.get()) != SQLITE_ROW) return false;
            journal.reset();
            if (!exec(raw, "PRAGMA synchronous = NORMAL")) return false;
        }

        const auto version = pragmaInt(raw, "PRAGMA user_version");
        if (!version || *version > kFormatVersion) return false;
        if (*version < kFormatVersion) {
            if (!writable) return false;
            if (!exec(raw, "BEGIN IMMEDIATE")) return false;
            const bool ok =
                exec(raw, kCreateTable) && exec(raw, "PRAGMA user_version = 1") && exec(raw, "COMMIT");
            if (!ok) {
                exec(raw, "ROLLBACK");
                return false;
            }
        }

        // A blob over the limit is not even read: length() of a blob looks only at its header.
        Statement sel = prepare(raw,
                                "SELECT type, CASE WHEN typeof(value) <> 'blob' OR length(value) <= ?2 "
                                "THEN value END FROM preferences WHERE key = ?1");
        Statement ups =
            prepare(raw,
                    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
        Statement rem = prepare(raw, "DELETE FROM preferences WHERE key = ?1");
        Statement lst = prepare(raw, "SELECT key FROM preferences ORDER BY key");
        if (!sel || !ups || !rem || !lst) return false;
        select = std::move(sel);
        upsert = std::move(ups);
        remove = std::move(rem);
        listKeys = std::move(lst);
        db = std::move(handle);
        openedUnderRoot = rootNow;
        openedFile = file;
        return true;
    }

    // Data larger than maxDataBytes reads as no value.
    std::optional<Value> read(std::string_view key,
                              std::uint64_t maxDataBytes = std::numeric_limits<std::int64_t>::max()) {
        std::lock_guard lock(mutex);
        if (!ensureOpen()) return std::nullopt;
        sqlite3_stmt* s = select.get();
        StatementUse use{s};
        const auto limit = static_cast<sqlite3_int64>(
            std::min<std::uint64_t>(maxDataBytes, std::numeric_limits<std::int64_t>::max()));
        if (bindKey(s, 1, key) != SQLITE_OK || sqlite3_bind_int64(s, 2, limit) != SQLITE_OK ||
            sqlite3_step(s) != SQLITE_ROW)
            return std::nullopt;
        const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!typeText) return std::nullopt;
        const std::string_view type(typeText, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        const int storage = sqlite3_column_type(s, 1);
        std::optional<Value> result;
        if (type == "data" && storage == SQLITE_BLOB) {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 1));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, 1));
            result.emplace(std::in_place_type<Data>, bytes, bytes + size);
        } else if (type == "string" && storage == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            result.emplace(std::in_place_type<std::string>, text,
                           static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
        } else if (type == "bool" && storage == SQLITE_INTEGER) {
            result.emplace(std::in_place_type<bool>, sqlite3_column_int64(s, 1) != 0);
        } else if (type == "integer" && storage == SQLITE_INTEGER) {
            result.emplace(std::in_place_type<std::int64_t>, sqlite3_column_int64(s, 1));
        } else if (type == "double" && storage == SQLITE_FLOAT) {
            result.emplace(std::in_place_type<double>, sqlite3_column_double(s, 1));
        }
        return result;
    }

    bool write(std::string_view key, const Value& value) {
        std::lock_guard lock(mutex);
        if (!ensureOpen()) return false;
        sqlite3_stmt* s = upsert.get();
        StatementUse use{s};
        if (bindKey(s, 1, key) != SQLITE_OK) return false;
        int rc = SQLITE_OK;
        const char* type = "";
        if (auto* d = std::get_if<Data>(&value)) {
            type = "data";
            static const std::uint8_t empty = 0;  // a null pointer would bind NULL instead of an empty blob
            rc = sqlite3_bind_blob64(s, 3, d->empty() ? &empty : d->data(), d->size(), SQLITE_TRANSIENT);
        } else if (auto* str = std::get_if<std::string>(&value)) {
            type = "string";
            rc = sqlite3_bind_text64(s, 3, str->data(), str->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (auto* b = std::get_if<bool>(&value)) {
            type = "bool";
            rc = sqlite3_bind_int(s, 3, *b ? 1 : 0);
        } else if (auto* i = std::get_if<std::int64_t>(&value)) {
            type = "integer";
            rc = sqlite3_bind_int64(s, 3, *i);
        } else if (auto* x = std::get_if<double>(&value)) {
            if (std::isnan(*x)) return false;
            type = "double";
            rc = sqlite3_bind_double(s, 3, *x);
        }
        if (rc != SQLITE_OK || sqlite3_bind_text(s, 2, type, -1, SQLITE_STATIC) != SQLITE_OK) return false;
        return sqlite3_step(s) == SQLITE_DONE;
    }
};

UserDefaults::UserDefaults(std::string_view suiteName) : impl_(std::make_unique<Impl>()) {
    impl_->suiteName = std::string(suiteName);
    std::lock_guard lock(impl_->mutex);
    impl_->ensureOpen();
}

UserDefaults::~UserDefaults() = default;
UserDefaults::UserDefaults(UserDefaults&&) noexcept = default;
UserDefaults& UserDefaults::operator=(UserDefaults&&) noexcept = default;

std::optional<std::filesystem::path> UserDefaults::fileURL(std::string_view suiteName) {
    auto container = AppGroups::containerURL(suiteName);
    if (!container) return std::nullopt;
    return *container / relativePath(suiteName);
}

const std::string& UserDefaults::suiteName() const {
    return impl_->suiteName;
}

std::optional<UserDefaults::Value> UserDefaults::object(std::string_view forKey) const {
    return impl_->read(forKey);
}

std::optional<Data> UserDefaults::data(std::string_view forKey) const {
    auto v = impl_->read(forKey);
    if (auto* d = v ? std::get_if<Data>(&*v) : nullptr) return std::move(*d);
    return std::nullopt;
}

std::optional<Data> UserDefaults::data(std::string_view forKey, std::size_t maxBytes) const {
    auto v = impl_->read(forKey, maxBytes);
    if (auto* d = v ? std::get_if<Data>(&*v) : nullptr) return std::move(*d);
    return std::nullopt;
}

std::optional<std::string> UserDefaults::string(std::string_view forKey) const {
    auto v = impl_->read(forKey);
    if (auto* s = v ? std::get_if<std::string>(&*v) : nullptr) return std::move(*s);
    return std::nullopt;
}

std::optional<bool> UserDefaults::boolean(std::string_view forKey) const {
    const auto v = impl_->read(forKey);
    if (!v) return std::nullopt;
    if (auto* b = std::get_if<bool>(&*v)) return *b;
    if (auto* i = std::get_if<std::int64_t>(&*v)) return *i != 0;
    if (auto* x = std::get_if<double>(&*v)) return *x != 0;
    if (auto* s = std::get_if<std::string>(&*v)) {
        const std::string t = lowercase(*s);
        if (t == "true" || t == "yes" || t == "1") return true;
        if (t == "false" || t == "no" || t == "0") return false;
    }
    return std::nullopt;
}

std::optional<std::int64_t> UserDefaults::integer(std::string_view forKey) const {
    const auto v = impl_->read(forKey);
    if (!v) return std::nullopt;
    if (auto* i = std::get_if<std::int64_t>(&*v)) return *i;
    if (auto* b = std::get_if<bool>(&*v)) return *b ? 1 : 0;
    if (auto* x = std::get_if<double>(&*v)) {
        // 2^63 itself is not representable; the bounds are exact powers of two.
        if (!std::isfinite(*x) || *x >= 9223372036854775808.0 || *x < -9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(*x);
    }
    if (auto* s = std::get_if<std::string>(&*v)) return parseExactly<std::int64_t>(*s);
    return std::nullopt;
}

std::optional<double> UserDefaults::doubleValue(std::string_view forKey) const {
    const auto v = impl_->read(forKey);
    if (!v) return std::nullopt;
    if (auto* x = std::get_if<double>(&*v)) return *x;
    if (auto* i = std::get_if<std::int64_t>(&*v)) return static_cast<double>(*i);
    if (auto* b = std::get_if<bool>(&*v)) return *b ? 1.0 : 0.0;
    if (auto* s = std::get_if<std::string>(&*v)) return parseExactly<double>(*s);
    return std::nullopt;
}

std::vector<std::string> UserDefaults::keys() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> out;
    if (!impl_->ensureOpen()) return out;
    sqlite3_stmt* s = impl_->listKeys.get();
    StatementUse use{s};
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
    return out;
}

bool UserDefaults::set(const Data& value, std::string_view forKey) {
    return impl_->write(forKey, Value(value));
}
bool UserDefaults::set(std::string_view value, std::string_view forKey) {
    return impl_->write(forKey, Value(std::string(value)));
}
bool UserDefaults::set(bool value, std::string_view forKey) {
    return impl_->write(forKey, Value(value));
}
bool UserDefaults::set(double value, std::string_view forKey) {
    return impl_->write(forKey, Value(value));
}
bool UserDefaults::setInteger(std::int64_t value, std::string_view forKey) {
    return impl_->write(forKey, Value(value));
}
bool UserDefaults::set(const Value& value, std::string_view forKey) {
    return impl_->write(forKey, value);
}

bool UserDefaults::removeObject(std::string_view forKey) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->ensureOpen()) return false;
    sqlite3_stmt* s = impl_->remove.get();
    StatementUse use{s};
    return bindKey(s, 1, forKey) == SQLITE_OK && sqlite3_step(s) == SQLITE_DONE;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->ensureOpen()) return false;
    // A full checkpoint syncs the log, copies it into the main file and syncs that too.
    int logFrames = 0;
    int checkpointed = 0;
    const int rc = sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_FULL, &logFrames,
                                             &checkpointed);
    return rc == SQLITE_OK;
}

void UserDefaults::close() {
    std::lock_guard lock(impl_->mutex);
    impl_->closeFile();
}

}  // namespace foundation
