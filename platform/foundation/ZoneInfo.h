#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// One zone's rules as a compiled tz database file states them (TZif, RFC 8536, versions 1 to 4).
// A plain value; TimeZone turns it into the zone ICU computes with.
struct ZoneInfo {
    struct LocalTimeType {
        std::int32_t utOffset = 0;  // seconds east of UTC
        bool isDaylightSaving = false;
        std::string abbreviation;

        friend bool operator==(const LocalTimeType&, const LocalTimeType&) = default;
    };

    struct Transition {
        std::int64_t at = 0;    // seconds since 1970-01-01T00:00:00Z
        std::size_t type = 0;   // index into types, in effect from `at` on

        friend bool operator==(const Transition&, const Transition&) = default;
    };

    std::vector<LocalTimeType> types;     // never empty; types[0] holds before the first transition
    std::vector<Transition> transitions;  // strictly ascending
    std::string footer;                   // POSIX TZ string for instants after the last transition, or ""

    // The rules in a file's bytes. nullopt when they are not a well-formed TZif file, or when the file
    // counts leap seconds (its instants would not be the POSIX seconds a Date holds).
    static std::optional<ZoneInfo> parse(std::string_view bytes);

    // parse() on a regular file's contents; nullopt also when the file cannot be read.
    static std::optional<ZoneInfo> read(const std::filesystem::path& file);
};

}  // namespace foundation
