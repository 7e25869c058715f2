#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace foundation {

// "2026-12-13T14:37:12+01:00": the wall-clock time of `date` in `zone` with that zone's offset at the
// instant. Whole seconds (a fraction is dropped toward the past); the offset always as "+HH:MM"/"-HH:MM",
// also "+00:00" for GMT (never "Z"); offsets that are not whole minutes (historical local mean times) are
// rounded to the minute, the time shown follows the rounded offset. Years outside 0000-9999 are written
// with a sign ("-0001", "+10000"), which parseISO8601 does not accept.
std::string formatISO8601(Date date, const TimeZone& zone);

// Parses "YYYY-MM-DDTHH:MM:SS" with an optional fraction (".5", up to 9 digits) and a required zone
// designator: "Z", "+HH:MM", "-HH:MM", "+HHMM" or "-HHMM". Strict: a field out of range (month 13,
// 30 February, hour 24, second 60, offset hour above 23), a missing part or any extra character gives
// nullopt.
std::optional<Date> parseISO8601(std::string_view text);

}  // namespace foundation
