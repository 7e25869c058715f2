#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Data.h"

namespace foundation {

// A preference suite: typed values under string keys, shared by every program of an application group.
// Stored as SQLite at `<AppGroups::containerURL(suiteName)>/Library/Preferences/<suiteName>.sqlite`
// (format: docs/preferences-format.md). Every single read and write is atomic, also against other
// processes using the same file; a write is visible to every handle as soon as it returns. One object may
// be used from several threads.
//
// The file is opened on first use and again on later calls while it could not be opened. While it cannot
// be opened (invalid suite name, a container where it cannot be created, a FIFO, directory or link to
// nothing where it belongs, a link out of the container, a file written by a newer format version, ...)
// every read yields nullopt and every write returns false. A file this process may not write (or in a
// folder it may not write) is opened read-only: reads work, writes return false.
class UserDefaults {
  public:
    // One stored value, tagged with its type.
    using Value = std::variant<Data, std::string, bool, std::int64_t, double>;

    explicit UserDefaults(std::string_view suiteName);
    ~UserDefaults();
    UserDefaults(UserDefaults&&) noexcept;
    UserDefaults& operator=(UserDefaults&&) noexcept;
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Where the suite's file lives (the container is created); nullopt for an unusable suite name.
    static std::optional<std::filesystem::path> fileURL(std::string_view suiteName);

    const std::string& suiteName() const;

    // Reads. Absent key, unreadable file or a value that does not convert: nullopt.
    // data: only a data value. string: only a string value.
    std::optional<Data> data(std::string_view forKey) const;
    // The same, but data larger than maxBytes reads as no value without being read.
    std::optional<Data> data(std::string_view forKey, std::size_t maxBytes) const;
    std::optional<std::string> string(std::string_view forKey) const;
    // boolean: a bool; an integer or double (non-zero = true); a string "true"/"yes"/"1" or
    // "false"/"no"/"0" (any case).
    std::optional<bool> boolean(std::string_view forKey) const;
    // integer: an integer; a bool (0/1); a finite double in range, truncated toward zero; a string that is
    // exactly a decimal integer.
    std::optional<std::int64_t> integer(std::string_view forKey) const;
    // doubleValue: a double; an integer; a bool (0/1); a string that is exactly a decimal number.
    std::optional<double> doubleValue(std::string_view forKey) const;
    // The value as stored, with its type.
    std::optional<Value> object(std::string_view forKey) const;
    // Every key, in ascending byte order.
    std::vector<std::string> keys() const;

    // Writes replace any value (of any type) under the key. They return false when nothing was stored
    // (file unusable or locked beyond the busy timeout; a NaN double, an unsigned value above INT64_MAX).
    bool set(const Data& value, std::string_view forKey);
    bool set(std::string_view value, std::string_view forKey);
    bool set(const char* value, std::string_view forKey) { return set(std::string_view(value), forKey); }
    bool set(const std::string& value, std::string_view forKey) {
        return set(std::string_view(value), forKey);
    }
    bool set(bool value, std::string_view forKey);
    bool set(double value, std::string_view forKey);
    template <std::integral I>
    requires(!std::same_as<I, bool>) bool set(I value, std::string_view forKey) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
            if (value > static_cast<I>(std::numeric_limits<std::int64_t>::max())) return false;
        }
        return setInteger(static_cast<std::int64_t>(value), forKey);
    }
    bool set(const Value& value, std::string_view forKey);

    // Removes the key; true when the file is usable (also if the key was absent).
    bool removeObject(std::string_view forKey);

    // Makes every write so far durable on disk (survives a power loss). False when that failed.
    bool synchronize();

    // Closes the file until the next call opens it again. The last handle on a file folds its log into
    // it and removes the log, so a finished command leaves one file behind, the same bytes every time.
    void close();

  private:
    bool setInteger(std::int64_t value, std::string_view forKey);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace foundation
