#pragma once

#include <compare>

namespace foundation {

// An instant: seconds since 1970-01-01T00:00:00Z, fractional, like the platform's dates.
// Carries no zone or calendar; those come from Calendar and TimeZone.
struct Date {
    double timeIntervalSince1970 = 0;

    static Date fromUnix(double seconds) { return Date{seconds}; }

    Date addingTimeInterval(double seconds) const { return Date{timeIntervalSince1970 + seconds}; }
    double timeIntervalSince(Date other) const { return timeIntervalSince1970 - other.timeIntervalSince1970; }

    friend auto operator<=>(const Date&, const Date&) = default;
    friend bool operator==(const Date&, const Date&) = default;
};

}  // namespace foundation
