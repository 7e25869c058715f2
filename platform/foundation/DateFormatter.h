#pragma once

#include <unicode/uversion.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace foundation {

// Formats and parses dates with an ICU pattern ("yyyyMMdd", "HH:mm"), a locale, a calendar and a time
// zone. The zone set here wins over the calendar's own zone. A new formatter starts with an empty pattern,
// Locale::current(), TimeZone::current() and Calendar::current(). Copies are independent; one formatter
// may be used from several threads (calls are serialised).
class DateFormatter {
  public:
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);

    const std::string& dateFormat() const { return dateFormat_; }
    void setDateFormat(std::string pattern);
    const Locale& locale() const { return locale_; }
    void setLocale(Locale locale);
    const TimeZone& timeZone() const { return timeZone_; }
    void setTimeZone(TimeZone zone);
    const Calendar& calendar() const { return calendar_; }
    void setCalendar(Calendar calendar);

    // The text of `date` in the pattern. An invalid pattern gives an empty string.
    std::string string(Date date) const;

    // Strict parse: the whole text must match the pattern and every field must be in range (no 31 April,
    // no month 13, no surrounding spaces). A valid text naming a wall-clock time that a clock change skips
    // (a day whose midnight does not exist) gives the first instant after the gap. nullopt otherwise.
    std::optional<Date> date(std::string_view text) const;

  private:
    icu::SimpleDateFormat* format() const;  // caller holds mutex_

    std::string dateFormat_;
    Locale locale_;
    TimeZone timeZone_;
    Calendar calendar_;
    mutable std::mutex mutex_;
    mutable std::unique_ptr<icu::SimpleDateFormat> format_;  // built on demand from the settings above
};

}  // namespace foundation
