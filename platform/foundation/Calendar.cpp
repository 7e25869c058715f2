#include "platform/foundation/Calendar.h"

#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

#include <cmath>
#include <cstdint>

namespace foundation {

namespace {

// ICU's earliest representable instant; as the Julian-to-Gregorian change it makes the calendar proleptic.
constexpr double kProlepticChange = -184303902528000000.0;

double wholeSecondMillis(Date date) {
    return std::floor(date.timeIntervalSince1970) * 1000.0;
}

double fraction(Date date) {
    return date.timeIntervalSince1970 - std::floor(date.timeIntervalSince1970);
}

int nanosecondOf(Date date) {
    const long long ns = std::llround(fraction(date) * 1e9);
    return static_cast<int>(ns > 999'999'999 ? 999'999'999 : ns);
}

std::optional<UCalendarDateFields> addableField(Calendar::Component unit) {
    using C = Calendar::Component;
    switch (unit) {
        case C::era:
            return UCAL_ERA;
        case C::year:
            return UCAL_YEAR;
        case C::month:
            return UCAL_MONTH;
        case C::day:
            return UCAL_DATE;
        case C::hour:
            return UCAL_HOUR_OF_DAY;
        case C::minute:
            return UCAL_MINUTE;
        case C::second:
            return UCAL_SECOND;
        case C::weekday:
            return UCAL_DAY_OF_WEEK;
        case C::weekOfMonth:
            return UCAL_WEEK_OF_MONTH;
        case C::weekOfYear:
            return UCAL_WEEK_OF_YEAR;
        case C::yearForWeekOfYear:
            return UCAL_YEAR_WOY;
        case C::nanosecond:
        case C::weekdayOrdinal:
        case C::quarter:
            break;
    }
    return std::nullopt;
}

int read(icu::Calendar& cal, UCalendarDateFields field) {
    UErrorCode status = U_ZERO_ERROR;
    const int value = cal.get(field, status);
    return U_SUCCESS(status) ? value : 0;
}

int readComponent(icu::Calendar& cal, Calendar::Component component, Date date) {
    using C = Calendar::Component;
    switch (component) {
        case C::era:
            return read(cal, UCAL_ERA);
        case C::year:
            return read(cal, UCAL_YEAR);
        case C::month:
            return read(cal, UCAL_MONTH) + 1;
        case C::day:
            return read(cal, UCAL_DATE);
        case C::hour:
            return read(cal, UCAL_HOUR_OF_DAY);
        case C::minute:
            return read(cal, UCAL_MINUTE);
        case C::second:
            return read(cal, UCAL_SECOND);
        case C::nanosecond:
            return nanosecondOf(date);
        case C::weekday:
            return read(cal, UCAL_DAY_OF_WEEK);
        case C::weekdayOrdinal:
            return read(cal, UCAL_DAY_OF_WEEK_IN_MONTH);
        case C::quarter:
            return read(cal, UCAL_MONTH) / 3 + 1;
        case C::weekOfMonth:
            return read(cal, UCAL_WEEK_OF_MONTH);
        case C::weekOfYear:
            return read(cal, UCAL_WEEK_OF_YEAR);
        case C::yearForWeekOfYear:
            return read(cal, UCAL_YEAR_WOY);
    }
    return 0;
}

DateComponents readAll(icu::Calendar& cal, Date date, const TimeZone& zone) {
    using C = Calendar::Component;
    DateComponents c;
    c.timeZone = zone;
    c.era = readComponent(cal, C::era, date);
    c.year = readComponent(cal, C::year, date);
    c.month = readComponent(cal, C::month, date);
    c.day = readComponent(cal, C::day, date);
    c.hour = readComponent(cal, C::hour, date);
    c.minute = readComponent(cal, C::minute, date);
    c.second = readComponent(cal, C::second, date);
    c.nanosecond = readComponent(cal, C::nanosecond, date);
    c.weekday = readComponent(cal, C::weekday, date);
    c.weekdayOrdinal = readComponent(cal, C::weekdayOrdinal, date);
    c.quarter = readComponent(cal, C::quarter, date);
    c.weekOfMonth = readComponent(cal, C::weekOfMonth, date);
    c.weekOfYear = readComponent(cal, C::weekOfYear, date);
    c.yearForWeekOfYear = readComponent(cal, C::yearForWeekOfYear, date);
    return c;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// A wall-clock pattern of hour/minute/second; an absent value matches anything.
struct WallPattern {
    std::optional<int> hour, minute, second;

    // The first matching second of the day at or after `lowerBound` (seconds since midnight).
    std::optional<int> firstInDay(int lowerBound) const {
        const int h0 = lowerBound / 3600, m0 = lowerBound / 60 % 60, s0 = lowerBound % 60;
        for (int h = hour.value_or(0); h <= hour.value_or(23); ++h) {
            if (h < h0) continue;
            for (int m = minute.value_or(0); m <= minute.value_or(59); ++m) {
                if (h == h0 && m < m0) continue;
                for (int s = second.value_or(0); s <= second.value_or(59); ++s) {
                    if (h == h0 && m == m0 && s < s0) continue;
                    return h * 3600 + m * 60 + s;
                }
            }
        }
        return std::nullopt;
    }

    // The first matching wall-clock second at or after `wall` (wall-clock seconds since 1970-01-01 00:00).
    std::int64_t next(std::int64_t wall) const {
        const std::int64_t day = floorDiv(wall, 86400);
        if (auto s = firstInDay(static_cast<int>(wall - day * 86400))) return day * 86400 + *s;
        return (day + 1) * 86400 + *firstInDay(0);
    }
};

std::int64_t offsetSeconds(const icu::TimeZone& zone, std::int64_t instant) {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(static_cast<double>(instant) * 1000.0, false, raw, dst, status);
    return U_SUCCESS(status) ? floorDiv(static_cast<std::int64_t>(raw) + dst, 1000) : 0;
}

}  // namespace

Calendar::Calendar(std::unique_ptr<icu::Calendar> cal, TimeZone zone, Locale locale)
    : cal_(std::move(cal)), zone_(std::move(zone)), locale_(std::move(locale)) {}

Calendar::Calendar(const Calendar& other)
    : cal_(other.cal_->clone()), zone_(other.zone_), locale_(other.locale_) {}

Calendar& Calendar::operator=(const Calendar& other) {
    if (this != &other) {
        cal_.reset(other.cal_->clone());
        zone_ = other.zone_;
        locale_ = other.locale_;
    }
    return *this;
}

Calendar::Calendar(Calendar&&) noexcept = default;
Calendar& Calendar::operator=(Calendar&&) noexcept = default;
Calendar::~Calendar() = default;

Calendar Calendar::current() {
    return gregorian(TimeZone::current(), Locale::current());
}

Calendar Calendar::gregorian(const TimeZone& zone, const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(zone.icuZone(),
                                                        icu::Locale(locale.identifier().c_str()), status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        cal = std::make_unique<icu::GregorianCalendar>(zone.icuZone(), icu::Locale::getRoot(), status);
    }
    cal->setGregorianChange(kProlepticChange, status);
    cal->setLenient(true);
    cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    return Calendar(std::move(cal), zone, locale);
}

void Calendar::setTimeZone(const TimeZone& zone) {
    cal_->setTimeZone(zone.icuZone());
    zone_ = zone;
}

int Calendar::firstWeekday() const {
    UErrorCode status = U_ZERO_ERROR;
    return static_cast<int>(cal_->getFirstDayOfWeek(status));
}

void Calendar::setFirstWeekday(int weekday) {
    if (weekday < 1 || weekday > 7) return;
    cal_->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(weekday));
}

std::unique_ptr<icu::Calendar> Calendar::at(Date date) const {
    std::unique_ptr<icu::Calendar> cal(cal_->clone());
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(wholeSecondMillis(date), status);
    return cal;
}

int Calendar::component(Component component, Date date) const {
    auto cal = at(date);
    return readComponent(*cal, component, date);
}

DateComponents Calendar::dateComponents(Date date) const {
    auto cal = at(date);
    return readAll(*cal, date, zone_);
}

DateComponents Calendar::dateComponents(const TimeZone& zone, Date date) const {
    auto cal = at(date);
    cal->setTimeZone(zone.icuZone());
    return readAll(*cal, date, zone);
}

std::optional<Date> Calendar::date(const DateComponents& c) const {
    std::unique_ptr<icu::Calendar> cal(cal_->clone());
    cal->clear();
    if (c.timeZone) cal->setTimeZone(c.timeZone->icuZone());
    cal->set(UCAL_ERA, c.era.value_or(1));
    cal->set(UCAL_YEAR, c.year.value_or(1));
    cal->set(UCAL_MONTH, c.month.value_or(1) - 1);
    cal->set(UCAL_DATE, c.day.value_or(1));
    cal->set(UCAL_HOUR_OF_DAY, c.hour.value_or(0));
    cal->set(UCAL_MINUTE, c.minute.value_or(0));
    cal->set(UCAL_SECOND, c.second.value_or(0));
    cal->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate ms = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date{ms / 1000.0 + c.nanosecond.value_or(0) / 1e9};
}

std::optional<Date> Calendar::dateByAdding(Component unit, int value, Date date) const {
    if (unit == Component::nanosecond) return date.addingTimeInterval(value / 1e9);
    const auto field = addableField(unit);
    if (!field) return std::nullopt;
    auto cal = at(date);
    UErrorCode status = U_ZERO_ERROR;
    cal->add(*field, value, status);
    const UDate ms = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date{ms / 1000.0 + fraction(date)};
}

Date Calendar::startOfDay(Date date) const {
    auto cal = at(date);
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate ms = cal->getTime(status);
    return U_SUCCESS(status) ? Date{ms / 1000.0} : date;
}

std::optional<DateInterval> Calendar::dateInterval(Component unit, Date date) const {
    const Date day = startOfDay(date);
    std::optional<Date> start;
    std::optional<Date> next;
    switch (unit) {
        case Component::day:
            start = day;
            next = dateByAdding(Component::day, 1, day);
            break;
        case Component::weekOfYear:
        case Component::weekOfMonth: {
            const int back = (component(Component::weekday, day) - firstWeekday() + 7) % 7;
            if (auto first = dateByAdding(Component::day, -back, day)) start = startOfDay(*first);
            if (start) next = dateByAdding(Component::day, 7, *start);
            break;
        }
        case Component::month:
            if (auto first = dateByAdding(Component::day, 1 - component(Component::day, day), day))
                start = startOfDay(*first);
            if (start) next = dateByAdding(Component::month, 1, *start);
            break;
        case Component::year: {
            auto cal = at(day);
            UErrorCode status = U_ZERO_ERROR;
            const int dayOfYear = cal->get(UCAL_DAY_OF_YEAR, status);
            if (U_FAILURE(status)) return std::nullopt;
            if (auto first = dateByAdding(Component::day, 1 - dayOfYear, day)) start = startOfDay(*first);
            if (start) next = dateByAdding(Component::year, 1, *start);
            break;
        }
        default:
            return std::nullopt;
    }
    if (!start || !next) return std::nullopt;
    const Date end = startOfDay(*next);
    return DateInterval{*start, end.timeIntervalSince(*start)};
}

std::optional<Date> Calendar::nextDate(Date after, const DateComponents& matching, MatchingPolicy,
                                       RepeatedTimePolicy, SearchDirection) const {
    const DateComponents timeOnly{
        .hour = matching.hour, .minute = matching.minute, .second = matching.second};
    if (matching != timeOnly) return std::nullopt;
    if (!matching.hour && !matching.minute && !matching.second) return std::nullopt;
    const auto inRange = [](std::optional<int> v, int max) { return !v || (*v >= 0 && *v <= max); };
    if (!inRange(matching.hour, 23) || !inRange(matching.minute, 59) || !inRange(matching.second, 59))
        return std::nullopt;
    if (!std::isfinite(after.timeIntervalSince1970) || std::fabs(after.timeIntervalSince1970) > 1e14)
        return std::nullopt;

    WallPattern pattern{matching.hour, matching.minute, matching.second};
    if (pattern.hour && !pattern.minute) pattern.minute = 0;
    if ((pattern.hour || pattern.minute) && !pattern.second) pattern.second = 0;

    // Between two transitions the offset is constant, so the next match is plain wall-clock arithmetic;
    // at a transition, a skipped match resolves to the transition itself and repeated wall-clock times are
    // searched again in the later offset.
    const icu::TimeZone& zone = zone_.icuZone();
    const auto* rules = dynamic_cast<const icu::BasicTimeZone*>(&zone);
    auto instant = static_cast<std::int64_t>(std::floor(after.timeIntervalSince1970)) + 1;
    for (int segment = 0; segment < 64; ++segment) {
        const std::int64_t offset = offsetSeconds(zone, instant);
        const std::int64_t candidate = pattern.next(instant + offset) - offset;
        icu::TimeZoneTransition transition;
        const bool hasTransition =
            rules && rules->getNextTransition(static_cast<double>(instant) * 1000.0, false, transition);
        const auto transitionAt = static_cast<std::int64_t>(std::floor(transition.getTime() / 1000.0));
        if (!hasTransition || candidate < transitionAt) return Date{static_cast<double>(candidate)};
        const std::int64_t offsetAfter = offsetSeconds(zone, transitionAt);
        if (offsetAfter > offset && pattern.next(transitionAt + offset) < transitionAt + offsetAfter)
            return Date{static_cast<double>(transitionAt)};
        instant = transitionAt;
    }
    return std::nullopt;
}

std::optional<int> Calendar::daysBetween(Date from, Date to) const {
    std::unique_ptr<icu::Calendar> cal(cal_->clone());
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(std::floor(from.timeIntervalSince1970 * 1000.0), status);
    const int32_t days =
        cal->fieldDifference(std::floor(to.timeIntervalSince1970 * 1000.0), UCAL_DATE, status);
    if (U_FAILURE(status)) return std::nullopt;
    return days;
}

}  // namespace foundation
