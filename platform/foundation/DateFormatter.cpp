#include "platform/foundation/DateFormatter.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>

#include <cmath>

namespace foundation {

namespace {

icu::UnicodeString fromUtf8(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::optional<UDate> parseWhole(const icu::SimpleDateFormat& format, const icu::UnicodeString& text) {
    icu::ParsePosition position(0);
    const UDate ms = format.parse(text, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() == 0 || position.getIndex() != text.length())
        return std::nullopt;
    return ms;
}

}  // namespace

DateFormatter::DateFormatter()
    : locale_(Locale::current()), timeZone_(TimeZone::current()), calendar_(Calendar::current()) {}

DateFormatter::~DateFormatter() = default;

DateFormatter::DateFormatter(const DateFormatter& other)
    : dateFormat_(other.dateFormat_),
      locale_(other.locale_),
      timeZone_(other.timeZone_),
      calendar_(other.calendar_) {}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    if (this != &other) {
        std::scoped_lock lock(mutex_, other.mutex_);
        dateFormat_ = other.dateFormat_;
        locale_ = other.locale_;
        timeZone_ = other.timeZone_;
        calendar_ = other.calendar_;
        format_.reset();
    }
    return *this;
}

void DateFormatter::setDateFormat(std::string pattern) {
    std::lock_guard lock(mutex_);
    dateFormat_ = std::move(pattern);
    format_.reset();
}

void DateFormatter::setLocale(Locale locale) {
    std::lock_guard lock(mutex_);
    locale_ = std::move(locale);
    format_.reset();
}

void DateFormatter::setTimeZone(TimeZone zone) {
    std::lock_guard lock(mutex_);
    timeZone_ = std::move(zone);
    format_.reset();
}

void DateFormatter::setCalendar(Calendar calendar) {
    std::lock_guard lock(mutex_);
    calendar_ = std::move(calendar);
    format_.reset();
}

icu::SimpleDateFormat* DateFormatter::format() const {
    if (format_) return format_.get();
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_unique<icu::SimpleDateFormat>(fromUtf8(dateFormat_),
                                                     icu::Locale(locale_.identifier().c_str()), status);
    if (U_FAILURE(status)) return nullptr;
    Calendar cal = calendar_;
    cal.setTimeZone(timeZone_);
    f->setCalendar(cal.icuCalendar());
    f->setLenient(false);
    format_ = std::move(f);
    return format_.get();
}

std::string DateFormatter::string(Date date) const {
    std::lock_guard lock(mutex_);
    const icu::SimpleDateFormat* f = format();
    if (!f) return {};
    icu::UnicodeString text;
    f->format(std::floor(date.timeIntervalSince1970 * 1000.0), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<Date> DateFormatter::date(std::string_view text) const {
    std::lock_guard lock(mutex_);
    const icu::SimpleDateFormat* f = format();
    if (!f) return std::nullopt;
    // ICU skips leading white space even when strict; a pattern that does not start with it must not match.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    if (!text.empty() && isSpace(text.front()) && (dateFormat_.empty() || !isSpace(dateFormat_.front())))
        return std::nullopt;
    const icu::UnicodeString input = fromUtf8(text);
    if (auto ms = parseWhole(*f, input)) return Date{*ms / 1000.0};

    // A strict calendar refuses wall-clock times inside a clock-change gap. Parse again with a calendar that
    // moves them past the gap (the text itself is still read strictly), and keep the result only if it reads
    // back as the same text: that accepts the gap and nothing that merely overflowed a field.
    std::unique_ptr<icu::SimpleDateFormat> retry(f->clone());
    std::unique_ptr<icu::Calendar> lenient(f->getCalendar()->clone());
    lenient->setLenient(true);
    retry->adoptCalendar(lenient.release());
    const auto ms = parseWhole(*retry, input);
    if (!ms) return std::nullopt;
    icu::UnicodeString again;
    f->format(*ms, again);
    if (again != input) return std::nullopt;
    return Date{*ms / 1000.0};
}

}  // namespace foundation
