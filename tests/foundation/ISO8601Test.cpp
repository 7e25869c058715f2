#include "platform/foundation/ISO8601.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/foundation/FoundationTestSupport.h"

using foundation::Date;
using foundation::formatISO8601;
using foundation::parseISO8601;
using foundation::testing::zone;

TEST(ISO8601, ParsesOffsetsAndFractionsStrictly) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"2024-03-05T14:37:12Z", 1709649432},
        {"2024-03-05T15:37:12+01:00", 1709649432},
        {"2024-03-05T15:37:12+0100", 1709649432},
        {"2024-03-05T09:07:12-05:30", 1709649432},
        {"2024-03-05T14:37:12.25Z", 1709649432.25},
        {"2024-03-05T14:37:12,5Z", 1709649432.5},
        {"1970-01-01T00:00:00Z", 0},
        {"1969-12-31T23:59:59Z", -1},
        {"2024-02-29T00:00:00Z", 1709164800},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-13-01T00:00:00Z", std::nullopt},
        {"2024-03-05T24:00:00Z", std::nullopt},
        {"2024-03-05T23:60:00Z", std::nullopt},
        {"2024-03-05T23:59:60Z", std::nullopt},
        {"2024-03-05T14:37:12", std::nullopt},
        {"2024-03-05t14:37:12Z", std::nullopt},
        {"2024-03-05 14:37:12Z", std::nullopt},
        {"2024-03-05T14:37:12Z ", std::nullopt},
        {"2024-03-05T14:37:12+24:00", std::nullopt},
        {"2024-03-05T14:37:12+01", std::nullopt},
        {"2024-03-05T14:37:12.Z", std::nullopt},
        {"2024-03-05T14:37:12.1234567890Z", std::nullopt},
        {"2024-3-05T14:37:12Z", std::nullopt},
        {"2024-03-05", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto d = parseISO8601(c.text);
        if (c.seconds) {
            ASSERT_TRUE(d) << c.text;
            EXPECT_DOUBLE_EQ(d->timeIntervalSince1970, *c.seconds) << c.text;
        } else {
            EXPECT_FALSE(d) << c.text;
        }
    }
}

TEST(ISO8601, FormatsInAZoneWithItsOffset) {
    struct Case {
        const char* zone;
        double seconds;
        const char* text;
    } cases[] = {
        {"Europe/Berlin", 1797169032, "2026-12-13T14:37:12+01:00"},
        {"GMT", 1797169032, "2026-12-13T13:37:12+00:00"},
        {"UTC", 1797169032.999, "2026-12-13T13:37:12+00:00"},
        {"Asia/Kolkata", 1797169032, "2026-12-13T19:07:12+05:30"},
        {"America/New_York", 1730611800, "2024-11-03T01:30:00-04:00"},
        {"America/New_York", 1730615400, "2024-11-03T01:30:00-05:00"},
        {"GMT", -62135596800, "0001-01-01T00:00:00+00:00"},
        {"GMT", -62135596801, "0000-12-31T23:59:59+00:00"},
        {"GMT", 253402300800, "+10000-01-01T00:00:00+00:00"},
    };
    for (const auto& c : cases) {
        const std::string text = formatISO8601(Date{c.seconds}, zone(c.zone));
        EXPECT_EQ(text, c.text) << c.zone << " " << c.seconds;
        if (text[0] != '+') {
            EXPECT_EQ(parseISO8601(text), Date{std::floor(c.seconds)}) << text;
        }
    }
}
