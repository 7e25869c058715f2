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
// one calendar for the whole operation. The device zone is the one in effect when the cache is made. Not
// thread-safe; make one per operation.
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

    // The day key of the calendar day before the one `shortDate` names (proleptic Gregorian, so month and
    // year boundaries and leap days are followed); nullopt when `shortDate` is not eight digits naming a
    // valid date.
    static std::optional<std::string> previousDayKey(std::string_view shortDate);

  private:
    foundation::Calendar local_;
    foundation::Calendar gmt_;
    std::unordered_map<double, std::string> keys_;
    std::unordered_map<std::string, foundation::Date> dates_;
};

}  // namespace wotd
