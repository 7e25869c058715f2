#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

#include "platform/foundation/Locale.h"
#include "tests/foundation/FoundationTestSupport.h"

using foundation::Locale;
using foundation::TimeZone;
using testsupport::instant;

TEST(TimeZone, NamedKnowsTheDatabaseAndRejectsTheRest) {
    struct Case {
        const char* id;
        const char* identifier;  // nullptr: unknown
    } cases[] = {
        {"GMT", "GMT"},
        {"UTC", "UTC"},
        {"Europe/Berlin", "Europe/Berlin"},
        {"Asia/Kolkata", "Asia/Kolkata"},
        {"GMT+05:30", "GMT+05:30"},
        {"Mars/Olympus_Mons", nullptr},
        {"Etc/Unknown", nullptr},
        {"", nullptr},
        {"europe/berlin/", nullptr},
    };
    for (const auto& c : cases) {
        const auto z = TimeZone::named(c.id);
        if (c.identifier) {
            ASSERT_TRUE(z) << c.id;
            EXPECT_EQ(z->identifier(), c.identifier) << c.id;
        } else {
            EXPECT_FALSE(z) << c.id;
        }
    }
    EXPECT_EQ(TimeZone::gmt().identifier(), "GMT");
}

TEST(TimeZone, SecondsFromGMTFollowDaylightSaving) {
    struct Case {
        const char* zone;
        const char* at;
        int seconds;
        bool dst;
    } cases[] = {
        {"Europe/Berlin", "2024-01-15T12:00:00Z", 3600, false},
        {"Europe/Berlin", "2024-07-15T12:00:00Z", 7200, true},
        {"America/New_York", "2024-03-10T06:59:59Z", -5 * 3600, false},
        {"America/New_York", "2024-03-10T07:00:00Z", -4 * 3600, true},
        {"Asia/Kolkata", "2024-07-15T12:00:00Z", 19800, false},
        {"Australia/Adelaide", "2024-01-15T12:00:00Z", 37800, true},
        {"UTC", "2024-07-15T12:00:00Z", 0, false},
    };
    for (const auto& c : cases) {
        const auto z = foundation::testing::zone(c.zone);
        EXPECT_EQ(z.secondsFromGMT(instant(c.at)), c.seconds) << c.zone << " " << c.at;
        EXPECT_EQ(z.isDaylightSavingTime(instant(c.at)), c.dst) << c.zone << " " << c.at;
    }
}

TEST(TimeZone, CurrentIsSettable) {
    testsupport::TemporaryWorld env;
    env.setZone(foundation::testing::zone("Australia/Adelaide"));
    EXPECT_EQ(TimeZone::current().identifier(), "Australia/Adelaide");
    env.setZone(TimeZone::gmt());
    EXPECT_EQ(TimeZone::current(), TimeZone::gmt());
}

TEST(Locale, CurrentDefaultsToEnUSAndGivesTheFirstWeekday) {
    testsupport::TemporaryWorld env;
    EXPECT_EQ(Locale::current().identifier(), "en_US");
    struct Case {
        const char* id;
        const char* identifier;
        int firstWeekday;
    } cases[] = {
        {"en_US", "en_US", 1}, {"en_US_POSIX", "en_US_POSIX", 1},
        {"de_DE", "de_DE", 2}, {"en_GB", "en_GB", 2},
        {"fr-FR", "fr_FR", 2},
    };
    for (const auto& c : cases) {
        const Locale l(c.id);
        EXPECT_EQ(l.identifier(), c.identifier) << c.id;
        EXPECT_EQ(l.firstWeekday(), c.firstWeekday) << c.id;
    }
    env.setLocale(Locale("de_DE"));
    EXPECT_EQ(Locale::current().identifier(), "de_DE");
}
