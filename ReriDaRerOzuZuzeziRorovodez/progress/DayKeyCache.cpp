#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeyCache.h"

#include <cstdint>
#include <cstdio>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace wotd {

namespace {

constexpr double secondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool isLeapYear(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned daysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : lengths[m - 1];
}

struct KeyFields {
    int year, month, day;
};

// The fields of eight digits naming a real date of the years 1 to 9999.
std::optional<KeyFields> validKeyFields(std::string_view key) {
    if (key.size() != 8) return std::nullopt;
    for (char c : key)
        if (c < '0' || c > '9') return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (key[i] - '0');
        return value;
    };
    const KeyFields f{number(0, 4), number(4, 2), number(6, 2)};
    if (f.year < 1 || f.month < 1 || f.month > 12 || f.day < 1 ||
        static_cast<unsigned>(f.day) > daysInMonth(f.year, static_cast<unsigned>(f.month)))
        return std::nullopt;
    return f;
}

}  // namespace

DayKeyCache::DayKeyCache()
    : local_(foundation::Calendar::gregorian(foundation::TimeZone::current(),
                                             foundation::Locale("en_US_POSIX"))),
      gmt_(gmtCalendar()) {}

const std::string& DayKeyCache::key(foundation::Date date) {
    auto found = keys_.find(date.timeIntervalSince1970);
    if (found != keys_.end()) return found->second;
    // The fields shortDate() formats, read with the operation's calendar instead of a new one per call.
    const auto c = local_.dateComponents(date);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", c.year.value_or(0), c.month.value_or(0),
                  c.day.value_or(0));
    return keys_.emplace(date.timeIntervalSince1970, text).first->second;
}

foundation::Date DayKeyCache::date(const std::string& shortDateKey) {
    auto found = dates_.find(shortDateKey);
    if (found != dates_.end()) return found->second;
    std::optional<foundation::Date> parsed;
    // A valid key names the first instant of its day (after a skipped midnight, the first instant after
    // the gap), which the calendar gives without building a date formatter. Anything else goes to
    // dateFromShortDate for its exact answer.
    if (auto fields = validKeyFields(shortDateKey)) {
        foundation::DateComponents components;
        components.year = fields->year;
        components.month = fields->month;
        components.day = fields->day;
        parsed = local_.date(components);
    }
    return dates_.emplace(shortDateKey, parsed ? *parsed : dateFromShortDate(shortDateKey)).first->second;
}

foundation::Date DayKeyCache::step(foundation::Date date, int days) const {
    if (auto moved = gmt_.dateByAdding(foundation::Calendar::Component::day, days, date)) return *moved;
    // GMT has no clock changes: a calendar day there is always 24 hours.
    return date.addingTimeInterval(days * secondsPerDay);
}

std::optional<std::string> DayKeyCache::previousDayKey(std::string_view shortDateKey) {
    const auto fields = validKeyFields(shortDateKey);
    if (!fields) return std::nullopt;
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(daysFromCivil(fields->year, static_cast<unsigned>(fields->month),
                                static_cast<unsigned>(fields->day)) -
                      1,
                  y, m, d);
    if (y < 1) return std::nullopt;
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(y), m, d);
    return std::string(text);
}

}  // namespace wotd
