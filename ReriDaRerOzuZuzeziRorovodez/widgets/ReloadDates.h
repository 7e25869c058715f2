#pragma once

#include "platform/foundation/Date.h"

namespace wotd {

// When the widgets ask the host for their next timeline. Every result is strictly later than `now`.

// The next instant after `now` whose minute and second are 0 in the current calendar (device zone): a
// full hour that a clock change skips gives the first instant after the gap; a repeated full hour gives
// its earlier occurrence still ahead of `now`. At exactly 10:00:00 the answer is 11:00:00. `now` plus
// one hour when the calendar finds none.
foundation::Date nextFullHour(foundation::Date now);

// The start of the current hour (year, month, day and hour of `now` in the current calendar) plus one
// hour. In a repeated hour the start of the hour resolves to its first occurrence, so during the second
// pass the sum can lie at or before `now`; nextFullHour(now) is answered then, and also when the calendar
// cannot build the date.
foundation::Date startOfNextHour(foundation::Date now);

// `now` plus five minutes.
foundation::Date fiveMinutesLater(foundation::Date now);

}  // namespace wotd
