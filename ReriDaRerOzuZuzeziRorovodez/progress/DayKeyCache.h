#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

namespace wotd {

// Day keys, parsed day keys and one-day steps for the length of one repository operation: the answers of
// shortDate, dateFromShortDate and a gmtCalendar day step, each computed once per distinct input and with
// one calendar for the whole operation, and the calendar-day arithmetic on keys. The device zone is the one
// in effect when the cache is made. Not thread-safe; make one per operation.
//
// The streak count and the hint walk from key to key by calendar day (addingDays): around a clock change a
// 24-hour step lands on the same day twice or skips one. The week grid keeps its 24-hour steps (step).
class DayKeyCache {
  public:
    DayKeyCache();

    // The Gregorian calendar of the device zone the keys are made in.
    const foundation::Calendar& localCalendar() const { return local_; }

    // shortDate(date).
    const std::string& key(foundation::Date date);
    // dateFromShortDate(shortDate).
    foundation::Date date(const std::string& shortDate);
    // `date` moved by `days` days in the GMT calendar (exactly days * 24 hours).
    foundation::Date step(foundation::Date date, int days) const;

    // The key of the calendar day `days` days after (before, when negative) the one `shortDate` names
    // (proleptic Gregorian); nullopt when `shortDate` is not eight digits naming a valid date, or when the
    // day moved to lies outside the years 1 to 9999 that keys can name.
    static std::optional<std::string> addingDays(std::string_view shortDate, int days);
    static std::optional<std::string> previousDayKey(std::string_view shortDate) {
        return addingDays(shortDate, -1);
    }

    // Calendar days from the day `from` names to the day `to` names (negative when `to` is earlier);
    // nullopt when either is not a valid key.
    static std::optional<long> daysBetween(std::string_view from, std::string_view to);

  private:
    foundation::Calendar local_;
    foundation::Calendar gmt_;
    std::unordered_map<double, std::string> keys_;
    std::unordered_map<std::string, foundation::Date> dates_;
};

}  // namespace wotd
