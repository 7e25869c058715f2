#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// Parses one JSON document read from shared storage. nullopt for malformed text of any kind (syntax
// errors, invalid UTF-8, trailing content, numbers that overflow a double) and for text beyond
// foundation::JSONReader's default limits (1 MiB, 128 levels of nesting); never throws.
std::optional<nlohmann::json> parseJSON(std::string_view text) noexcept;

// Compact JSON text. Text that is not valid UTF-8 is written with U+FFFD in place of the bad bytes
// instead of failing.
std::string dumpJSON(const nlohmann::json& value);
// The same with the members in the order they were set (how the record encoders write).
std::string dumpJSON(const nlohmann::ordered_json& value);

// Strict, typed reads of the members of one JSON object, for record decoders. There is no coercion:
// an integer member must be a JSON integer (not a float, string or Boolean) that fits in 64 bits
// signed, a text member a string, a Boolean member true/false. A required member that is missing,
// null or of another type marks the reader failed; an optional member that is missing or null reads
// as nullopt, and one of another type marks the reader failed. Once failed, every read returns a
// zero value and `ok()` stays false, so a decoder reads all fields and checks `ok()` once.
// Members that nobody reads are ignored. The object must outlive the reader.
class JsonObjectReader {
  public:
    // Fails at once when `value` is not an object.
    explicit JsonObjectReader(const nlohmann::json& value);

    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

    std::string string(std::string_view key);
    std::int64_t integer(std::string_view key);
    bool boolean(std::string_view key);
    std::vector<std::string> strings(std::string_view key);

    std::optional<std::string> optionalString(std::string_view key);
    std::optional<std::int64_t> optionalInteger(std::string_view key);
    std::optional<bool> optionalBoolean(std::string_view key);

    // The member when present and not null; otherwise nullptr (and, for `member`, failed).
    const nlohmann::json* member(std::string_view key);
    const nlohmann::json* optionalMember(std::string_view key);

    // A persisted enumeration written as its raw value (an integer or a string, after the
    // enumeration's raw type). A raw value without a case fails like a wrong type.
    template <class E>
    E rawEnum(std::string_view key) {
        using Raw = decltype(rawValue(E{}));
        std::optional<E> value;
        if constexpr (std::is_integral_v<Raw>) {
            std::int64_t raw = integer(key);
            if (ok() && raw >= std::numeric_limits<Raw>::min() && raw <= std::numeric_limits<Raw>::max())
                value = fromRawValue<E>(static_cast<Raw>(raw));
        } else {
            Raw raw = string(key);
            if (ok()) value = fromRawValue<E>(raw);
        }
        if (!value) {
            fail();
            return E{};
        }
        return *value;
    }

    // A JSON integer that fits in std::int64_t.
    static std::optional<std::int64_t> asInteger(const nlohmann::json& value);

  private:
    const nlohmann::json* object_;
    bool ok_;
};

}  // namespace wotd
