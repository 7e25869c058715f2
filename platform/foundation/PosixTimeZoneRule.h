#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// A POSIX TZ rule ("CET-1CEST,M3.5.0,M10.5.0/3") with the extensions RFC 8536 allows in a zone file's
// footer (transition hours from -167 to 167). A plain value; offsets are seconds east of UTC.
struct PosixTimeZoneRule {
    // The day a clock change happens, in one of the three forms the syntax offers.
    struct Day {
        enum class Form {
            julian,        // "Jn": day 1-365 of the year, February 29 never counted
            zeroBased,     // "n": day 0-365 of the year, February 29 counted
            monthWeekDay,  // "Mm.w.d": weekday d (0 Sunday) of week w (5: the last) of month m
        };
        Form form = Form::monthWeekDay;
        int dayOfYear = 0;  // julian and zeroBased
        int month = 0;      // monthWeekDay: 1-12
        int week = 0;       // monthWeekDay: 1-5
        int weekday = 0;    // monthWeekDay: 0-6

        friend bool operator==(const Day&, const Day&) = default;
    };

    struct Change {
        Day day;
        // Seconds after local midnight starting `day`, in the local time in effect before the change.
        std::int32_t time = 2 * 3600;

        friend bool operator==(const Change&, const Change&) = default;
    };

    struct Daylight {
        std::string abbreviation;
        std::int32_t utOffset = 0;
        Change start;  // standard time ends
        Change end;    // daylight time ends

        friend bool operator==(const Daylight&, const Daylight&) = default;
    };

    std::string standardAbbreviation;
    std::int32_t standardOffset = 0;
    std::optional<Daylight> daylight;

    // nullopt unless the whole text is one rule. A daylight name without its two changes is refused:
    // what it would mean is up to each system.
    static std::optional<PosixTimeZoneRule> parse(std::string_view text);

    // Daylight time in effect all year, spelled the way RFC 8536 prescribes: it starts January 1 at
    // 00:00 and ends December 31 at 24:00 plus the daylight saving.
    bool isDaylightAllYear() const;

    friend bool operator==(const PosixTimeZoneRule&, const PosixTimeZoneRule&) = default;
};

}  // namespace foundation
