#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace wotd {

using foundation::Calendar;
using foundation::Clock;
using foundation::Date;
using foundation::DateComponentsFormatter;
using foundation::Locale;
using foundation::TimeZone;

namespace {

// "GMT" and "UTC" are built into every time-zone database; their absence is a broken installation.
TimeZone requiredZone(std::string_view identifier) {
    auto zone = TimeZone::named(identifier);
    if (!zone) {
        std::fprintf(stderr, "fatal: time zone %.*s is missing\n", static_cast<int>(identifier.size()),
                     identifier.data());
        std::abort();
    }
    return *zone;
}

struct SharedFormatter {
    std::mutex mutex;
    DateComponentsFormatter formatter{
        .allowedUnits = {.hours = true, .minutes = true, .seconds = true},
        .zeroFormattingBehavior = DateComponentsFormatter::ZeroFormattingBehavior::pad,
    };
};

SharedFormatter& sharedFormatter() {
    static SharedFormatter shared;
    return shared;
}

}  // namespace

std::string shortDate(Date date) {
    const Calendar calendar = Calendar::gregorian(TimeZone::current(), Locale::current());
    const auto c = calendar.dateComponents(date);
    char key[32];
    std::snprintf(key, sizeof key, "%04d%02d%02d", c.year.value_or(0), c.month.value_or(0),
                  c.day.value_or(0));
    return key;
}

Date dateFromShortDate(std::string_view shortDate) {
    // The formatter would also read other scripts' digits; keys are made of ASCII digits only.
    if (shortDate.empty() || !std::all_of(shortDate.begin(), shortDate.end(),
                                          [](char c) { return c >= '0' && c <= '9'; }))
        return Clock::now();
    foundation::DateFormatter formatter;
    formatter.setDateFormat("yyyyMMdd");
    formatter.setLocale(Locale("en_US_POSIX"));
    formatter.setCalendar(Calendar::gregorian(TimeZone::current(), Locale("en_US_POSIX")));
    formatter.setTimeZone(TimeZone::current());
    if (auto date = formatter.date(shortDate)) return *date;
    return Clock::now();
}

Date currentDateUTC() {
    const Date now = Clock::now();
    const Calendar calendar = Calendar::current();
    const auto components = calendar.dateComponents(requiredZone("UTC"), now);
    return calendar.date(components).value_or(now);
}

Calendar gmtCalendar() {
    static const Calendar calendar = Calendar::gregorian(requiredZone("GMT"), Locale("en_US_POSIX"));
    return calendar;
}

DateComponentsFormatter dateFormatter() {
    auto& shared = sharedFormatter();
    std::lock_guard lock(shared.mutex);
    return shared.formatter;
}

void setDateFormatter(DateComponentsFormatter formatter) {
    auto& shared = sharedFormatter();
    std::lock_guard lock(shared.mutex);
    shared.formatter = formatter;
}

}  // namespace wotd
