#pragma once

#include <unicode/uversion.h>

#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace foundation {

// Calendar fields of a date, each present or absent. Months run 1-12, weekdays 1 (Sunday) - 7,
// hours 0-23. `timeZone`, when present, is the zone the wall-clock fields are read in.
struct DateComponents {
    std::optional<TimeZone> timeZone;
    std::optional<int> era;  // 0 = before Christ, 1 = Anno Domini
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> nanosecond;
    std::optional<int> weekday;
    std::optional<int> weekdayOrdinal;
    std::optional<int> quarter;
    std::optional<int> weekOfMonth;
    std::optional<int> weekOfYear;
    std::optional<int> yearForWeekOfYear;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// A span of time: [start, start + duration).
struct DateInterval {
    Date start;
    double duration = 0;  // seconds

    Date end() const { return start.addingTimeInterval(duration); }
    friend bool operator==(const DateInterval&, const DateInterval&) = default;
};

// A Gregorian calendar (proleptic: no Julian dates before 1582) in a time zone, with the week rules of a
// locale. A value: copies are independent. One value may be read from several threads at once; changing
// it (setTimeZone, setFirstWeekday) needs exclusive access.
//
// Wall-clock times that a clock change makes ambiguous resolve to the earlier instant; wall-clock
// times that a clock change skips resolve to the first instant after the gap.
class Calendar {
  public:
    enum class Component {
        era,
        year,
        month,
        day,
        hour,
        minute,
        second,
        nanosecond,
        weekday,
        weekdayOrdinal,
        quarter,
        weekOfMonth,
        weekOfYear,
        yearForWeekOfYear,
    };
    // The only search policies nextDate() offers; see there.
    enum class MatchingPolicy { nextTime };
    enum class RepeatedTimePolicy { first };
    enum class SearchDirection { forward };

    // Gregorian, the device zone (TimeZone::current()), the week rules of Locale::current().
    static Calendar current();
    static Calendar gregorian(const TimeZone& zone, const Locale& locale);

    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    Calendar(Calendar&&) noexcept;
    Calendar& operator=(Calendar&&) noexcept;
    ~Calendar();

    TimeZone timeZone() const { return zone_; }
    void setTimeZone(const TimeZone& zone);
    const Locale& locale() const { return locale_; }

    // 1 = Sunday ... 7 = Saturday. Initially the locale's.
    int firstWeekday() const;
    // Values outside 1...7 are ignored.
    void setFirstWeekday(int weekday);

    // One field of `date` in this calendar's zone (nanosecond from the fractional second).
    int component(Component component, Date date) const;

    // Every field of `date` (era through nanosecond, weekday, weeks, quarter), read in this calendar's
    // zone or in `zone`; the result carries the zone it was read in.
    DateComponents dateComponents(Date date) const;
    DateComponents dateComponents(const TimeZone& zone, Date date) const;

    // The instant of the given fields: era, year, month, day, hour, minute, second and nanosecond, read in
    // components.timeZone if present, else in this calendar's zone. Absent fields take their smallest value
    // (year 1, January, day 1, 00:00:00, era AD); out-of-range values carry over (month 13 = January of the
    // next year). Weekday, week and quarter fields are ignored. nullopt if ICU cannot compute the instant.
    std::optional<Date> date(const DateComponents& components) const;

    // `date` moved by `value` units. Calendar units (day, week, month, year) keep the wall-clock time and
    // carry into larger units instead of wrapping; hour, minute, second and nanosecond are exact durations.
    // nullopt for a unit that cannot be added (quarter, weekdayOrdinal) or an ICU failure.
    std::optional<Date> dateByAdding(Component unit, int value, Date date) const;

    // The first instant of the calendar day that contains `date`.
    Date startOfDay(Date date) const;

    // The day, week (weekOfYear or weekOfMonth, starting on firstWeekday()), month or year containing
    // `date`: its first instant and its length (a week across a clock change is not 7 * 86400 seconds).
    // nullopt for any other unit.
    std::optional<DateInterval> dateInterval(Component unit, Date date) const;

    // The earliest instant strictly after `after` whose wall-clock hour, minute and second in this calendar
    // match the present fields of `matching`. Absent fields below the largest present one count as 0, absent
    // fields above it match anything (minute = 0, second = 0 matches every full hour).
    // - nextTime: a matching wall-clock time that a clock change skips is answered by the first instant
    //   after the gap.
    // - first: a matching wall-clock time that occurs twice is answered by its earlier occurrence; when
    //   only the later one lies after `after`, by the later one.
    // nullopt when `matching` has no hour, minute or second, has a value out of range, or has any other
    // field present.
    std::optional<Date> nextDate(Date after, const DateComponents& matching, MatchingPolicy matchingPolicy,
                                 RepeatedTimePolicy repeatedTimePolicy, SearchDirection direction) const;

    // The number of whole calendar days from `from` to `to` (negative when `to` is earlier): how many days
    // can be added to `from` without passing `to`. nullopt on an ICU failure.
    std::optional<int> daysBetween(Date from, Date to) const;

    // The underlying ICU calendar, for the platform's own formatters.
    const icu::Calendar& icuCalendar() const { return *cal_; }

  private:
    Calendar(std::unique_ptr<icu::Calendar> cal, TimeZone zone, Locale locale);
    std::unique_ptr<icu::Calendar> at(Date date) const;

    std::unique_ptr<icu::Calendar> cal_;
    TimeZone zone_;
    Locale locale_;
};

}  // namespace foundation
