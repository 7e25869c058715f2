#include "platform/foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include "platform/foundation/DateComponentsFormatter.h"
#include "tests/foundation/FoundationTestSupport.h"

using foundation::Calendar;
using foundation::DateComponentsFormatter;
using foundation::DateFormatter;
using foundation::formatISO8601;
using foundation::Locale;
using testsupport::instant;
using foundation::testing::zone;

namespace {

DateFormatter dayKeyFormatter(const std::string& zoneId) {
    DateFormatter f;
    f.setDateFormat("yyyyMMdd");
    f.setLocale(Locale("en_US_POSIX"));
    f.setCalendar(Calendar::gregorian(zone("GMT"), Locale("en_US_POSIX")));
    f.setTimeZone(zone(zoneId));  // wins over the calendar's zone
    return f;
}

}  // namespace

TEST(DateFormatter, ParsesStrictlyInItsZone) {
    struct Case {
        const char* zone;
        const char* text;
        const char* expected;  // nullptr: does not parse
    } cases[] = {
        {"Europe/Berlin", "20240305", "2024-03-05T00:00:00+01:00"},
        {"Asia/Kolkata", "20240305", "2024-03-05T00:00:00+05:30"},
        {"America/New_York", "20241103", "2024-11-03T00:00:00-04:00"},
        {"GMT", "09870201", "0987-02-01T00:00:00+00:00"},
        {"America/Sao_Paulo", "20181104", "2018-11-04T01:00:00-02:00"},  // midnight skipped
        {"GMT", "2024-03-05", nullptr},
        {"GMT", "", nullptr},
        {"GMT", "20240230", nullptr},
        {"GMT", "20241301", nullptr},
        {"GMT", "20240305 ", nullptr},
        {"GMT", " 20240305", nullptr},
        {"GMT", "202403051", nullptr},
        {"GMT", "2024O305", nullptr},
        {"America/Sao_Paulo", "20181131", nullptr},
    };
    for (const auto& c : cases) {
        const auto d = dayKeyFormatter(c.zone).date(c.text);
        if (c.expected) {
            ASSERT_TRUE(d) << c.zone << " '" << c.text << "'";
            EXPECT_EQ(formatISO8601(*d, zone(c.zone)), c.expected) << c.zone << " '" << c.text << "'";
        } else {
            EXPECT_FALSE(d) << c.zone << " '" << c.text << "' gave " << formatISO8601(*d, zone("GMT"));
        }
    }
}

TEST(DateFormatter, FormatsWithPatternLocaleAndZone) {
    DateFormatter f = dayKeyFormatter("Asia/Kolkata");
    EXPECT_EQ(f.string(instant("2024-03-05T20:00:00Z")), "20240306");
    f.setDateFormat("EEEE d MMMM yyyy HH:mm");
    f.setLocale(Locale("de_DE"));
    EXPECT_EQ(f.string(instant("2024-03-05T20:00:00Z")), "Mittwoch 6 März 2024 01:30");

    DateFormatter copy = f;
    copy.setTimeZone(zone("GMT"));
    EXPECT_EQ(copy.string(instant("2024-03-05T20:00:00Z")), "Dienstag 5 März 2024 20:00");
    EXPECT_EQ(f.string(instant("2024-03-05T20:00:00Z")), "Mittwoch 6 März 2024 01:30")
        << "copies are independent";
}

TEST(DateComponentsFormatter, PositionalOutput) {
    using Z = DateComponentsFormatter::ZeroFormattingBehavior;
    struct Case {
        DateComponentsFormatter::AllowedUnits units;
        Z zero;
        double seconds;
        const char* expected;  // nullptr: no string
    } cases[] = {
        {{}, Z::pad, 3725, "1:02:05"},
        {{}, Z::pad, 65, "0:01:05"},
        {{}, Z::pad, 0, "0:00:00"},
        {{}, Z::pad, 90061, "25:01:01"},
        {{}, Z::pad, -65, "-0:01:05"},
        {{}, Z::pad, 59.6, "0:01:00"},
        {{}, Z::pad, -0.2, "0:00:00"},
        {{}, Z::standard, 65, "1:05"},
        {{}, Z::standard, 5, "0:05"},
        {{}, Z::standard, 3725, "1:02:05"},
        {{.hours = false}, Z::pad, 3725, "62:05"},
        {{.hours = true, .minutes = true, .seconds = false}, Z::pad, 3570, "1:00"},
        {{.hours = false, .minutes = false}, Z::pad, 3725, "3725"},
        {{.hours = false, .minutes = false, .seconds = false}, Z::pad, 5, nullptr},
        {{}, Z::pad, std::numeric_limits<double>::quiet_NaN(), nullptr},
        {{}, Z::pad, std::numeric_limits<double>::infinity(), nullptr},
    };
    for (const auto& c : cases) {
        const DateComponentsFormatter f{.allowedUnits = c.units, .zeroFormattingBehavior = c.zero};
        const auto text = f.string(c.seconds);
        if (c.expected)
            EXPECT_EQ(text, c.expected) << c.seconds;
        else
            EXPECT_FALSE(text) << c.seconds;
    }
}
