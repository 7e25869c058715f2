#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeyCache.h"

#include <chrono>
#include <cstdio>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace wotd {

namespace {

using Day = std::chrono::sys_days;

// The day of eight ASCII digits naming a real date of the years 1 to 9999.
std::optional<Day> validKeyDay(std::string_view key) {
    if (key.size() != 8) return std::nullopt;
    for (char c : key)
        if (c < '0' || c > '9') return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (key[i] - '0');
        return value;
    };
    const std::chrono::year_month_day date{std::chrono::year{number(0, 4)},
                                           std::chrono::month{static_cast<unsigned>(number(4, 2))},
                                           std::chrono::day{static_cast<unsigned>(number(6, 2))}};
    if (date.year() < std::chrono::year{1} || !date.ok()) return std::nullopt;
    return Day{date};
}

std::optional<std::string> keyOf(Day day) {
    const std::chrono::year_month_day date{day};
    // Beyond year 9999 a key would need a fifth digit and would no longer sort as text.
    if (date.year() < std::chrono::year{1} || date.year() > std::chrono::year{9999}) return std::nullopt;
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return std::string(text);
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
    if (const auto day = validKeyDay(shortDateKey)) {
        const std::chrono::year_month_day civil{*day};
        foundation::DateComponents components;
        components.year = static_cast<int>(civil.year());
        components.month = static_cast<int>(static_cast<unsigned>(civil.month()));
        components.day = static_cast<int>(static_cast<unsigned>(civil.day()));
        parsed = local_.date(components);
    }
    return dates_.emplace(shortDateKey, parsed ? *parsed : dateFromShortDate(shortDateKey)).first->second;
}

foundation::Date DayKeyCache::step(foundation::Date date, int days) const {
    if (auto moved = gmt_.dateByAdding(foundation::Calendar::Component::day, days, date)) return *moved;
    // GMT has no clock changes: a calendar day there is always 24 hours.
    return date.addingTimeInterval(days * 86400.0);
}

std::optional<std::string> DayKeyCache::addingDays(std::string_view shortDateKey, int days) {
    const auto day = validKeyDay(shortDateKey);
    if (!day) return std::nullopt;
    return keyOf(*day + std::chrono::days{days});
}

std::optional<long> DayKeyCache::daysBetween(std::string_view from, std::string_view to) {
    const auto first = validKeyDay(from), second = validKeyDay(to);
    if (!first || !second) return std::nullopt;
    return static_cast<long>((*second - *first).count());
}

}  // namespace wotd
