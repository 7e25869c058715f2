/*
 * Checks the Gregorian calendar against time zone rules: reading components in a zone, building
 * dates from components, adding units, start of day, week intervals, searching for the next
 * matching time and counting whole days. Most tests are case tables, with calendarIn building a
 * calendar for a zone and locale and show printing a result in that zone. A rule that runs through
 * the cases: a local time that is skipped moves to the next existing time, and a repeated one
 * resolves to its earlier occurrence.
 */
#include "platform/foundation/Calendar.h"

#include <gtest/gtest.h>

#include "tests/foundation/FoundationTestSupport.h"

using foundation::Calendar;
using foundation::Date;
using foundation::DateComponents;
using foundation::formatISO8601;
using foundation::Locale;
using foundation::TimeZone;
using testsupport::instant;
using foundation::testing::zone;
using Component = Calendar::Component;

namespace {

// The locale defaults to en_US, whose weeks start on Sunday (firstWeekday 1, checked later).
Calendar calendarIn(const std::string& zoneId, const std::string& localeId = "en_US") {
    return Calendar::gregorian(zone(zoneId), Locale(localeId));
}

// Prints in the given zone so the expected strings show local offsets; an empty result prints as
// "nullopt", so results and failures compare as plain strings.
std::string show(const std::optional<Date>& d, const std::string& zoneId) {
    return d ? formatISO8601(*d, zone(zoneId)) : "nullopt";
}

}  // namespace

TEST(Calendar, ComponentsAreReadInTheCalendarZone) {
    const Calendar kolkata = calendarIn("Asia/Kolkata");
    // 23:30:00.25Z in Kolkata (+05:30) is 05:00:00.25 on 6 March, hence day 6 and hour 5. Weekday
    // counts Sunday as 1, so Wednesday is 4.
    const auto c = kolkata.dateComponents(instant("2024-03-05T23:30:00.25Z"));
    EXPECT_EQ(c.timeZone, zone("Asia/Kolkata"));
    EXPECT_EQ(c.era, 1);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 6);
    EXPECT_EQ(c.hour, 5);
    EXPECT_EQ(c.minute, 0);
    EXPECT_EQ(c.second, 0);
    EXPECT_EQ(c.nanosecond, 250'000'000);
    EXPECT_EQ(c.weekday, 4);  // Wednesday
    EXPECT_EQ(c.quarter, 1);

    // This overload reads in the given zone instead of the calendar's. date() then uses the zone
    // stored in the components, so the instant round-trips.
    const auto utc = kolkata.dateComponents(zone("UTC"), instant("2024-03-05T23:30:00Z"));
    EXPECT_EQ(utc.timeZone, zone("UTC"));
    EXPECT_EQ(utc.day, 5);
    EXPECT_EQ(utc.hour, 23);
    EXPECT_EQ(kolkata.date(utc), instant("2024-03-05T23:30:00Z")) << "components carry their zone";
}

TEST(Calendar, DateFromComponentsResolvesClockChanges) {
    struct Case {
        const char* zone;
        int year, month, day, hour, minute;
        const char* expected;
    } cases[] = {
        {"America/New_York", 2024, 3, 10, 2, 30, "2024-03-10T03:00:00-04:00"},  // skipped: next existing time
        {"America/New_York", 2024, 11, 3, 1, 30, "2024-11-03T01:30:00-04:00"},  // repeated: earlier one
        {"Europe/Berlin", 2024, 3, 31, 2, 15, "2024-03-31T03:00:00+02:00"},
        {"Europe/Berlin", 2024, 10, 27, 2, 15, "2024-10-27T02:15:00+02:00"},
        {"Australia/Adelaide", 2024, 10, 6, 2, 30, "2024-10-06T03:00:00+10:30"},
        {"Australia/Adelaide", 2024, 4, 7, 2, 30, "2024-04-07T02:30:00+10:30"},
        {"America/Sao_Paulo", 2018, 11, 4, 0, 0, "2018-11-04T01:00:00-02:00"},  // midnight skipped
        {"Asia/Kolkata", 2024, 3, 5, 10, 0, "2024-03-05T10:00:00+05:30"},
        {"GMT", 987, 2, 1, 0, 0, "0987-02-01T00:00:00+00:00"},    // proleptic Gregorian
        {"GMT", 2024, 13, 1, 0, 0, "2025-01-01T00:00:00+00:00"},  // carries over
    };
    for (const auto& c : cases) {
        const Calendar cal = calendarIn(c.zone);
        const auto d = cal.date(DateComponents{
            .year = c.year, .month = c.month, .day = c.day, .hour = c.hour, .minute = c.minute});
        EXPECT_EQ(show(d, c.zone), c.expected) << c.zone << " " << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(Calendar, DateFromComponentsDefaultsAndNanoseconds) {
    const Calendar gmt = calendarIn("GMT");
    // Fields left out take their smallest value, so a year alone gives midnight on 1 January.
    EXPECT_EQ(gmt.date(DateComponents{.year = 2024}), instant("2024-01-01T00:00:00Z"));
    EXPECT_EQ(gmt.date(DateComponents{.year = 2024, .month = 3, .day = 5, .nanosecond = 500'000'000}),
              instant("2024-03-05T00:00:00.5Z"));
    // Start of the current hour, then one hour on: the reload rule of the hourly widgets.
    const Calendar ny = calendarIn("America/New_York");
    const auto c = ny.dateComponents(instant("2024-06-01T14:37:12-04:00"));
    // Leaving out minute and second truncates 14:37:12 to 14:00, and adding one hour gives 15:00.
    const auto startOfHour =
        ny.date(DateComponents{.year = c.year, .month = c.month, .day = c.day, .hour = c.hour});
    ASSERT_TRUE(startOfHour);
    EXPECT_EQ(show(ny.dateByAdding(Component::hour, 1, *startOfHour), "America/New_York"),
              "2024-06-01T15:00:00-04:00");
}

TEST(Calendar, AddingKeepsWallTimeForDaysAndIsExactForHours) {
    // Adding days keeps the wall-clock time, so 12:00-05:00 plus a day is 12:00-04:00, only 23
    // real hours later. Adding hours counts elapsed time: 01:30-05:00 plus one hour is
    // 03:30-04:00, and 01:30-04:00 plus one hour is the repeated 01:30-05:00. Adding a month to 31
    // January clamps to 29 February in 2024.
    struct Case {
        const char* zone;
        Component unit;
        int value;
        const char* from;
        const char* expected;
    } cases[] = {
        {"America/New_York", Component::day, 1, "2024-03-09T12:00:00-05:00", "2024-03-10T12:00:00-04:00"},
        {"America/New_York", Component::day, -1, "2024-11-04T00:30:00-05:00", "2024-11-03T00:30:00-04:00"},
        {"America/New_York", Component::hour, 1, "2024-03-10T01:30:00-05:00", "2024-03-10T03:30:00-04:00"},
        {"America/New_York", Component::hour, 1, "2024-11-03T01:30:00-04:00", "2024-11-03T01:30:00-05:00"},
        {"GMT", Component::day, -1, "2024-03-11T04:30:00+00:00", "2024-03-10T04:30:00+00:00"},
        {"GMT", Component::month, 1, "2024-01-31T10:00:00+00:00", "2024-02-29T10:00:00+00:00"},
        {"GMT", Component::day, 1, "2024-12-31T10:00:00+00:00", "2025-01-01T10:00:00+00:00"},
        {"GMT", Component::minute, 90, "2024-12-31T23:00:00+00:00", "2025-01-01T00:30:00+00:00"},
    };
    for (const auto& c : cases) {
        const auto d = calendarIn(c.zone).dateByAdding(c.unit, c.value, instant(c.from));
        EXPECT_EQ(show(d, c.zone), c.expected) << c.zone << " " << c.from << " + " << c.value;
    }
    // Fractional seconds survive a day addition.
    EXPECT_EQ(calendarIn("GMT").dateByAdding(Component::day, 1, instant("2024-03-05T10:00:00.75Z")),
              instant("2024-03-06T10:00:00.75Z"));
    // Adding a quarter is not supported and gives no date.
    EXPECT_FALSE(calendarIn("GMT").dateByAdding(Component::quarter, 1, instant("2024-03-05T10:00:00Z")));
}

TEST(Calendar, StartOfDay) {
    struct Case {
        const char* zone;
        const char* date;
        const char* expected;
    } cases[] = {
        {"America/New_York", "2024-03-10T12:00:00-04:00", "2024-03-10T00:00:00-05:00"},
        {"America/New_York", "2024-11-03T01:30:00-05:00", "2024-11-03T00:00:00-04:00"},
        {"America/Sao_Paulo", "2018-11-04T12:00:00-02:00", "2018-11-04T01:00:00-02:00"},
        {"Asia/Kolkata", "2024-03-05T20:00:00Z", "2024-03-06T00:00:00+05:30"},
        {"Australia/Adelaide", "2024-10-06T23:59:59+10:30", "2024-10-06T00:00:00+09:30"},
    };
    // A day starts at its first existing moment. São Paulo's 4 November 2018 has no midnight, so
    // it starts at 01:00. Adelaide's 6 October starts at +09:30 because the clock change comes
    // later that day. Kolkata's 20:00Z is already 01:30 on 6 March local time.
    for (const auto& c : cases)
        EXPECT_EQ(formatISO8601(calendarIn(c.zone).startOfDay(instant(c.date)), zone(c.zone)), c.expected)
            << c.zone << " " << c.date;
}

TEST(Calendar, WeekIntervalsFollowTheFirstWeekday) {
    struct Case {
        const char* zone;
        const char* locale;
        int firstWeekday;  // 0: the locale's
        const char* date;
        const char* start;
        double duration;
    } cases[] = {
        {"America/New_York", "en_US", 0, "2024-03-06T15:00:00-05:00", "2024-03-03T00:00:00-05:00", 7 * 86400},
        {"America/New_York", "en_US", 0, "2024-03-03T00:00:00-05:00", "2024-03-03T00:00:00-05:00", 7 * 86400},
        {"America/New_York", "en_US", 0, "2024-03-09T23:59:59-05:00", "2024-03-03T00:00:00-05:00", 7 * 86400},
        {"America/New_York", "en_US", 0, "2024-03-13T10:00:00-04:00", "2024-03-10T00:00:00-05:00",
         7 * 86400 - 3600},
        {"America/New_York", "en_US", 0, "2024-11-03T01:30:00-05:00", "2024-11-03T00:00:00-04:00",
         7 * 86400 + 3600},
        {"America/New_York", "en_US", 0, "2024-12-31T12:00:00-05:00", "2024-12-29T00:00:00-05:00", 7 * 86400},
        {"Europe/Berlin", "de_DE", 0, "2024-03-06T12:00:00+01:00", "2024-03-04T00:00:00+01:00", 7 * 86400},
        {"Europe/Berlin", "de_DE", 1, "2024-03-06T12:00:00+01:00", "2024-03-03T00:00:00+01:00", 7 * 86400},
        {"Europe/Berlin", "en_US", 0, "2024-10-30T12:00:00+01:00", "2024-10-27T00:00:00+02:00",
         7 * 86400 + 3600},
    };
    // Duration is elapsed seconds, so a week holding a spring-forward is one hour short and a week
    // holding a fall-back is one hour long. A firstWeekday of 0 keeps the locale's start day:
    // de_DE starts on Monday 4 March, and forcing 1 moves the start to Sunday 3 March.
    for (const auto& c : cases) {
        Calendar cal = calendarIn(c.zone, c.locale);
        if (c.firstWeekday) cal.setFirstWeekday(c.firstWeekday);
        const auto interval = cal.dateInterval(Component::weekOfYear, instant(c.date));
        ASSERT_TRUE(interval) << c.date;
        EXPECT_EQ(formatISO8601(interval->start, zone(c.zone)), c.start) << c.zone << " " << c.date;
        EXPECT_EQ(interval->duration, c.duration) << c.zone << " " << c.date;
    }
    EXPECT_EQ(calendarIn("America/New_York").firstWeekday(), 1);
    EXPECT_EQ(calendarIn("Europe/Berlin", "de_DE").firstWeekday(), 2);
    // Nanosecond intervals are not supported and give no interval.
    EXPECT_FALSE(calendarIn("GMT").dateInterval(Component::nanosecond, instant("2024-03-06T12:00:00Z")));
}

TEST(Calendar, NextFullHourAroundClockChanges) {
    struct Case {
        const char* zone;
        const char* after;
        const char* expected;
    } cases[] = {
        {"America/New_York", "2024-06-01T14:37:12-04:00", "2024-06-01T15:00:00-04:00"},
        {"America/New_York", "2024-06-01T23:59:59-04:00", "2024-06-02T00:00:00-04:00"},
        {"America/New_York", "2024-06-01T15:00:00-04:00", "2024-06-01T16:00:00-04:00"},
        {"America/New_York", "2024-06-01T09:59:59.999-04:00", "2024-06-01T10:00:00-04:00"},
        {"America/New_York", "2024-03-10T01:30:00-05:00", "2024-03-10T03:00:00-04:00"},
        {"America/New_York", "2024-11-03T00:30:00-04:00", "2024-11-03T01:00:00-04:00"},
        {"America/New_York", "2024-11-03T01:00:00-04:00", "2024-11-03T01:00:00-05:00"},
        {"America/New_York", "2024-11-03T01:30:00-04:00", "2024-11-03T01:00:00-05:00"},
        {"America/New_York", "2024-11-03T01:30:00-05:00", "2024-11-03T02:00:00-05:00"},
        {"Europe/Berlin", "2024-03-31T01:59:59+01:00", "2024-03-31T03:00:00+02:00"},
        {"Europe/Berlin", "2024-10-27T02:30:00+02:00", "2024-10-27T02:00:00+01:00"},
        {"Asia/Kolkata", "2024-03-05T23:50:00+05:30", "2024-03-06T00:00:00+05:30"},
        {"Asia/Kolkata", "2024-03-05T10:00:00+05:30", "2024-03-05T11:00:00+05:30"},
        {"Australia/Adelaide", "2024-10-06T01:45:00+09:30", "2024-10-06T03:00:00+10:30"},
        {"Australia/Adelaide", "2024-04-07T02:30:00+10:30", "2024-04-07T02:00:00+09:30"},
        // A half-hour clock change skips 02:00; the next existing time is 02:30.
        {"Australia/Lord_Howe", "2024-10-06T01:45:00+10:30", "2024-10-06T02:30:00+11:00"},
        {"Australia/Lord_Howe", "2024-04-07T01:45:00+11:00", "2024-04-07T02:00:00+10:30"},
        {"GMT", "2024-03-05T07:15:00Z", "2024-03-05T08:00:00+00:00"},
    };
    // Finds the next time with minute and second both 0, strictly after the given instant. On New
    // York's fall-back day, from 01:00-04:00 or 01:30-04:00 the next match is the second 01:00
    // (-05:00), because the search moves forward in elapsed time. On spring-forward days the
    // missing 02:00 becomes the next existing time.
    for (const auto& c : cases) {
        const auto next = calendarIn(c.zone).nextDate(
            instant(c.after), DateComponents{.minute = 0, .second = 0}, Calendar::MatchingPolicy::nextTime,
            Calendar::RepeatedTimePolicy::first, Calendar::SearchDirection::forward);
        EXPECT_EQ(show(next, c.zone), c.expected) << c.zone << " after " << c.after;
    }
}

TEST(Calendar, NextDateWithAnHourAndInvalidPatterns) {
    const Calendar ny = calendarIn("America/New_York");
    const auto next = [&](const char* after, DateComponents matching) {
        return show(ny.nextDate(instant(after), matching, Calendar::MatchingPolicy::nextTime,
                                Calendar::RepeatedTimePolicy::first, Calendar::SearchDirection::forward),
                    "America/New_York");
    };
    // Hour 2 does not exist that day, so the nextTime policy gives 03:00. On the fall-back day,
    // hour 1 resolves to the first 01:00 (-04:00).
    EXPECT_EQ(next("2024-03-10T00:00:00-05:00", {.hour = 2}), "2024-03-10T03:00:00-04:00");
    EXPECT_EQ(next("2024-11-02T23:00:00-04:00", {.hour = 1}), "2024-11-03T01:00:00-04:00");
    // 09:30 has already passed at 10:00, so the match is on the next day.
    EXPECT_EQ(next("2024-06-01T10:00:00-04:00", {.hour = 9, .minute = 30}), "2024-06-02T09:30:00-04:00");
    EXPECT_EQ(next("2024-06-01T10:00:00-04:00", {.second = 30}), "2024-06-01T10:00:30-04:00");
    // An empty pattern, an out-of-range minute, and a day paired with only a minute all give no
    // date.
    EXPECT_EQ(next("2024-06-01T10:00:00-04:00", {}), "nullopt");
    EXPECT_EQ(next("2024-06-01T10:00:00-04:00", {.minute = 60}), "nullopt");
    EXPECT_EQ(next("2024-06-01T10:00:00-04:00", {.day = 3, .minute = 0}), "nullopt");
}

TEST(Calendar, WholeDaysBetweenDates) {
    struct Case {
        const char* from;
        const char* to;
        int days;
    } cases[] = {
        {"2024-03-05T00:00:00-05:00", "2024-03-06T00:00:00-05:00", 1},
        {"2024-03-09T00:00:00-05:00", "2024-03-11T00:00:00-04:00", 2},  // across a 23-hour day
        {"2024-03-05T10:00:00-05:00", "2024-03-06T09:59:59-05:00", 0},
        {"2024-03-06T00:00:00-05:00", "2024-03-05T00:00:00-05:00", -1},
        {"2024-03-05T00:00:00-05:00", "2024-03-19T00:00:00-04:00", 14},
        {"2024-03-05T00:00:00-05:00", "2024-03-18T23:59:59-04:00", 13},
    };
    // Counts calendar days in the zone, not 24-hour blocks. 9 to 11 March is 2 days even though
    // one day is 23 hours, 10:00 to 09:59:59 the next day is 0, and one second short of 14 days is
    // 13. The count is negative when the dates are reversed.
    const Calendar ny = calendarIn("America/New_York");
    for (const auto& c : cases)
        EXPECT_EQ(ny.daysBetween(instant(c.from), instant(c.to)), c.days) << c.from << " " << c.to;
}

TEST(Calendar, CurrentFollowsTheDeviceZoneAndLocale) {
    testsupport::TemporaryWorld env;
    env.setZone(zone("Asia/Kolkata"));
    env.setLocale(Locale("de_DE"));
    // current() takes the zone and locale from the environment, and the de_DE locale gives a
    // Monday week start (2).
    const Calendar cal = Calendar::current();
    EXPECT_EQ(cal.timeZone(), zone("Asia/Kolkata"));
    EXPECT_EQ(cal.locale(), Locale("de_DE"));
    EXPECT_EQ(cal.firstWeekday(), 2);

    Calendar copy = cal;
    copy.setTimeZone(zone("GMT"));
    copy.setFirstWeekday(1);
    EXPECT_EQ(cal.timeZone(), zone("Asia/Kolkata")) << "copies are independent";
    EXPECT_EQ(cal.firstWeekday(), 2);
    EXPECT_EQ(copy.component(Component::hour, instant("2024-03-05T10:00:00Z")), 10);
    // 10:00Z is 15:30 in Kolkata, so the original calendar reads hour 15, while the GMT copy reads
    // 10.
    EXPECT_EQ(cal.component(Component::hour, instant("2024-03-05T10:00:00Z")), 15);
}
