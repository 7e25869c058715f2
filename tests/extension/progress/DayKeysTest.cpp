/*
 * Checks the free day-key helpers. shortDate turns an instant into a YYYYMMDD key in the device
 * zone. dateFromShortDate returns the first instant of that local day, or the current instant for
 * any string that is not a key of ASCII digits. Keys sort correctly as plain strings. The shared
 * GMT calendar steps in exact 86400-second days and hands out independent copies, including to
 * several threads at once. currentDateUTC is the pinned instant whatever the zone. The shared
 * duration formatter pads its output and can be swapped out and back.
 */
#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/foundation/FoundationTestSupport.h"

using foundation::Calendar;
using foundation::Clock;
using foundation::DateComponentsFormatter;
using foundation::formatISO8601;
using foundation::TimeZone;
using testsupport::instant;
using foundation::testing::zone;

TEST(DayKeys, ShortDateFollowsTheDeviceZone) {
    // env lets each case below move the device zone and the clock.
    testsupport::TemporaryWorld env;
    struct Case {
        const char* zone;
        const char* instant;
        const char* key;
    } cases[] = {
        {"Europe/Berlin", "2024-03-05T10:00:00+01:00", "20240305"},
        {"Europe/Berlin", "2024-01-01T00:00:00+01:00", "20240101"},
        {"Europe/Berlin", "2024-03-05T23:30:00Z", "20240306"},  // UTC+1: already the next day
        {"GMT", "2024-03-05T23:30:00Z", "20240305"},
        {"GMT", "0987-02-01T12:00:00Z", "09870201"},
        {"America/New_York", "2024-03-10T03:30:00-04:00", "20240310"},
        {"America/New_York", "2024-11-03T01:30:00-05:00", "20241103"},
        {"Europe/Berlin", "2024-10-27T02:30:00+01:00", "20241027"},
        {"Asia/Kolkata", "2024-03-05T18:29:59Z", "20240305"},
        {"Asia/Kolkata", "2024-03-05T18:30:00Z", "20240306"},
        {"Australia/Adelaide", "2024-03-05T13:29:59Z", "20240305"},
        {"Australia/Adelaide", "2024-03-05T13:30:00Z", "20240306"},
    };
    for (const auto& c : cases) {
        env.setZone(zone(c.zone));
        EXPECT_EQ(wotd::shortDate(instant(c.instant)), c.key) << c.zone << " " << c.instant;
    }
}

TEST(DayKeys, DateFromShortDateIsTheStartOfThatDayOrNow) {
    testsupport::TemporaryWorld env;
    // Now is pinned far from every key's day, so a "now" fallback cannot be mistaken for a real
    // day start.
    env.setNow(instant("2030-06-15T12:34:56Z"));
    struct Case {
        const char* zone;
        const char* key;
        const char* expected;  // in the same zone; "now" for the current instant
    } cases[] = {
        {"Europe/Berlin", "20240305", "2024-03-05T00:00:00+01:00"},
        {"America/New_York", "20240310", "2024-03-10T00:00:00-05:00"},
        {"America/New_York", "20241103", "2024-11-03T00:00:00-04:00"},
        {"Asia/Kolkata", "20240305", "2024-03-05T00:00:00+05:30"},
        {"Australia/Adelaide", "20241006", "2024-10-06T00:00:00+09:30"},
        {"America/Sao_Paulo", "20181104", "2018-11-04T01:00:00-02:00"},
        {"GMT", "09870201", "0987-02-01T00:00:00+00:00"},
        {"Europe/Berlin", "2024-03-05", "now"},
        {"Europe/Berlin", "", "now"},
        {"Europe/Berlin", "20240230", "now"},
        {"Europe/Berlin", "tomorrow", "now"},
        // Keys are ASCII digits only: other scripts' digits are not a day.
        {"Europe/Berlin", "\u0662\u0660\u0662\u0664\u0660\u0663\u0660\u0665", "now"},
        {"Europe/Berlin", "\uff12\uff10\uff12\uff14\uff10\uff13\uff10\uff15", "now"},
        {"Europe/Berlin", "2024\u0660305", "now"},
    };
    for (const auto& c : cases) {
        env.setZone(zone(c.zone));
        const auto d = wotd::dateFromShortDate(c.key);
        // For the fallback cases, the expected text is the pinned clock formatted in the same
        // zone, so both sides are compared as local time.
        const std::string expected = std::string(c.expected) == "now"
                                         ? formatISO8601(Clock::now(), zone(c.zone))
                                         : std::string(c.expected);
        EXPECT_EQ(formatISO8601(d, zone(c.zone)), expected) << c.zone << " '" << c.key << "'";
        // Only real keys are round-tripped; a fallback instant would give today's key, not the
        // input.
        if (std::string(c.expected) != "now") {
            EXPECT_EQ(wotd::shortDate(d), c.key) << "round trip " << c.zone << " " << c.key;
        }
    }
}

TEST(DayKeys, KeysCompareAsStrings) {
    // Keys are fixed-width, zero-padded YYYYMMDD strings, so string order is date order. The
    // leading zero in 09991231 is what keeps year 999 before year 1000.
    EXPECT_LT(std::string("20231231"), std::string("20240101"));
    EXPECT_LT(std::string("09991231"), std::string("10000101"));
    EXPECT_LT(std::string("20240229"), std::string("20240301"));
}

TEST(DayKeys, OneGmtDayStepAroundClockChanges) {
    testsupport::TemporaryWorld env;
    struct Case {
        const char* zone;
        const char* from;
        int days;
        const char* landsAt;  // in the same zone
        const char* key;
    } cases[] = {
        // Back from 00:30 after a 23-hour day: 23:30 two local days earlier, the short day's key is skipped.
        {"America/New_York", "2024-03-11T00:30:00-04:00", -1, "2024-03-09T23:30:00-05:00", "20240309"},
        // Back from 23:30 on a 25-hour day: 00:30 of the same day, the key comes up twice.
        {"America/New_York", "2024-11-03T23:30:00-05:00", -1, "2024-11-03T00:30:00-04:00", "20241103"},
        {"Europe/Berlin", "2024-04-01T00:30:00+02:00", -1, "2024-03-30T23:30:00+01:00", "20240330"},
        {"Europe/Berlin", "2024-10-27T23:30:00+01:00", -1, "2024-10-27T00:30:00+02:00", "20241027"},
        // Forward from the midnight of a 25-hour day stays on that day.
        {"America/New_York", "2024-11-03T00:00:00-04:00", 1, "2024-11-03T23:00:00-05:00", "20241103"},
        {"Asia/Kolkata", "2024-03-05T00:30:00+05:30", -1, "2024-03-04T00:30:00+05:30", "20240304"},
    };
    // A GMT calendar day has no clock changes, so each day step is exactly 86400 s, whatever local
    // day the result then falls on.
    const Calendar gmt = wotd::gmtCalendar();
    for (const auto& c : cases) {
        env.setZone(zone(c.zone));
        const auto stepped = gmt.dateByAdding(Calendar::Component::day, c.days, instant(c.from));
        ASSERT_TRUE(stepped) << c.from;
        // The comparison is exact because whole days of seconds are integral values in a double.
        EXPECT_EQ(stepped->timeIntervalSince(instant(c.from)), c.days * 86400.0) << c.from;
        EXPECT_EQ(formatISO8601(*stepped, zone(c.zone)), c.landsAt) << c.zone << " " << c.from;
        EXPECT_EQ(wotd::shortDate(*stepped), c.key) << c.zone << " " << c.from;
    }
}

TEST(DayKeys, GmtCalendarIsOneSharedSetupHandedOutAsCopies) {
    const Calendar a = wotd::gmtCalendar();
    EXPECT_EQ(a.timeZone().identifier(), "GMT");
    EXPECT_EQ(a.locale().identifier(), "en_US_POSIX");
    // 07:15 at +05:30 is 01:45 in GMT, so the hour component is 1.
    EXPECT_EQ(a.component(Calendar::Component::hour, instant("2024-03-05T07:15:00+05:30")), 1);

    Calendar changed = wotd::gmtCalendar();
    changed.setTimeZone(zone("Asia/Kolkata"));
    // The copy changed above must not alter what later calls return.
    EXPECT_EQ(wotd::gmtCalendar().timeZone().identifier(), "GMT") << "a copy's change stays in the copy";

    std::vector<std::thread> threads;
    std::vector<std::string> seen(8);
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = wotd::gmtCalendar().timeZone().identifier(); });
    for (auto& t : threads) t.join();
    for (const auto& s : seen) EXPECT_EQ(s, "GMT");
}

TEST(DayKeys, CurrentDateUTCIsNowWhateverTheDeviceZone) {
    testsupport::TemporaryWorld env;
    // The quarter second checks that currentDateUTC keeps sub-second precision.
    env.setNow(instant("2024-03-05T23:30:00.25Z"));
    for (const char* z : {"GMT", "Europe/Berlin", "Asia/Kolkata", "America/New_York"}) {
        env.setZone(zone(z));
        EXPECT_DOUBLE_EQ(wotd::currentDateUTC().timeIntervalSince1970,
                         instant("2024-03-05T23:30:00.25Z").timeIntervalSince1970)
            << z;
    }
    env.setZone(zone("Europe/Berlin"));
    // In Berlin (UTC+1), 23:30Z is 00:30 on 6 March, so the key moves on a day while the instant
    // stays put.
    EXPECT_EQ(wotd::shortDate(wotd::currentDateUTC()), "20240306")
        << "its key is still made in the device zone";
}

TEST(DayKeys, SharedDurationFormatterPadsAndCanBeReplaced) {
    const DateComponentsFormatter initial = wotd::dateFormatter();
    EXPECT_EQ(initial.zeroFormattingBehavior, DateComponentsFormatter::ZeroFormattingBehavior::pad);
    // With padding, 65 s is written with its zero hours as "0:01:05".
    EXPECT_EQ(initial.string(65), "0:01:05");

    DateComponentsFormatter other = initial;
    other.allowedUnits.hours = false;
    wotd::setDateFormatter(other);
    // With hours disallowed, 3725 s becomes 62 minutes and 5 seconds.
    EXPECT_EQ(wotd::dateFormatter().string(3725), "62:05");
    // The formatter is shared, so the original is put back before the test ends to keep it from
    // affecting later tests.
    wotd::setDateFormatter(initial);
    EXPECT_EQ(wotd::dateFormatter(), initial);
}
