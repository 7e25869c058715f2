#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateComponentsFormatter.h"

namespace wotd {

// Day keys: "yyyyMMdd", the Gregorian year (zero-padded to four digits), month and day of a date in the
// device's current time zone. Equal keys name the same day; string order is chronological order.

// The day key of `date` in the device's current zone (foundation::TimeZone::current()).
std::string shortDate(foundation::Date date);

// The first instant of the day `shortDate` names, in the device's current zone (01:00 on a day whose
// midnight a clock change skips). A text that does not parse as "yyyyMMdd" (empty, separators, 30 February,
// digits other than ASCII) gives the current instant (foundation::Clock::now()); no error is reported.
foundation::Date dateFromShortDate(std::string_view shortDate);

// The current instant, taken through its calendar fields in the zone "UTC" and back.
foundation::Date currentDateUTC();

// A copy of the process-wide calendar used to step between days and to read the GMT hour: Gregorian, zone
// "GMT", locale "en_US_POSIX". One day added with it is always exactly 24 hours. Built once, on first use
// (thread-safe).
foundation::Calendar gmtCalendar();

// The process-wide duration formatter: hours, minutes and seconds, zero units padded, positional.
// Built once, on first use; reads and replacements are exclusive of each other (thread-safe).
foundation::DateComponentsFormatter dateFormatter();
void setDateFormatter(foundation::DateComponentsFormatter formatter);

}  // namespace wotd
