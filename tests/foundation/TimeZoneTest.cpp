#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "tests/foundation/FoundationTestSupport.h"

using foundation::Calendar;
using foundation::DateFormatter;
using foundation::formatISO8601;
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
        {"GMT+5:30", "GMT+05:30"},
        {"Etc/GMT+5", "Etc/GMT+5"},
        {"Asia/Calcutta", "Asia/Calcutta"},  // a link keeps the name it was asked by
        {"America/Ciudad_Juarez", "America/Ciudad_Juarez"},  // newer than the zones ICU carries
        {"America/Coyhaique", "America/Coyhaique"},
        {"Mars/Olympus_Mons", nullptr},
        {"Etc/Unknown", nullptr},
        {"", nullptr},
        {"europe/berlin/", nullptr},
        {"PST", nullptr},  // an alias only ICU has
        {"Europe", nullptr},
        {"tzdata.zi", nullptr},
        {"right/UTC", nullptr},  // counts leap seconds
        {"../zoneinfo/Europe/Berlin", nullptr},
        {"Europe/../Europe/Berlin", nullptr},
        {"/usr/share/zoneinfo/Europe/Berlin", nullptr},
        {"Europe//Berlin", nullptr},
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

// Rules changed since ICU's compiled-in data: the zone follows the system's tz database.
TEST(TimeZone, FollowsTheSystemDatabase) {
    struct Case {
        const char* zone;
        const char* at;
        const char* local;  // formatISO8601 in the zone
        bool dst;
    } cases[] = {
        {"Asia/Almaty", "2025-03-10T18:30:00Z", "2025-03-10T23:30:00+05:00", false},  // +05 since 2024
        {"America/Ciudad_Juarez", "2024-07-01T12:00:00Z", "2024-07-01T06:00:00-06:00", true},
        {"America/Ciudad_Juarez", "2024-01-15T12:00:00Z", "2024-01-15T05:00:00-07:00", false},
        {"America/Mexico_City", "2024-07-01T12:00:00Z", "2024-07-01T06:00:00-06:00", false},  // no DST since 2022
        {"America/Asuncion", "2025-07-01T12:00:00Z", "2025-07-01T09:00:00-03:00", false},     // -03 all year
        {"America/Asuncion", "2026-01-15T12:00:00Z", "2026-01-15T09:00:00-03:00", false},
        {"Africa/Cairo", "2024-07-01T12:00:00Z", "2024-07-01T15:00:00+03:00", true},  // DST again since 2023
        {"Africa/Cairo", "2024-01-15T12:00:00Z", "2024-01-15T14:00:00+02:00", false},
        {"America/Nuuk", "2024-01-15T12:00:00Z", "2024-01-15T10:00:00-02:00", false},  // -02 standard since 2023
        {"America/Nuuk", "2024-07-01T12:00:00Z", "2024-07-01T11:00:00-01:00", true},
        {"Pacific/Fiji", "2024-01-15T12:00:00Z", "2024-01-16T00:00:00+12:00", false},  // no summer time since 2022
        {"Asia/Gaza", "2025-04-11T23:59:59Z", "2025-04-12T01:59:59+02:00", false},     // after Ramadan
        {"Asia/Gaza", "2025-04-12T00:00:00Z", "2025-04-12T03:00:00+03:00", true},
        {"Asia/Gaza", "2025-10-24T23:00:00Z", "2025-10-25T01:00:00+02:00", false},
        // Irish winter time is daylight time in the files; counted the conventional way round, also where
        // the yearly rule takes over from the listed transitions.
        {"Europe/Dublin", "2024-07-01T12:00:00Z", "2024-07-01T13:00:00+01:00", true},
        {"Europe/Dublin", "2024-01-15T12:00:00Z", "2024-01-15T12:00:00+00:00", false},
        {"Europe/Dublin", "2100-07-01T12:00:00Z", "2100-07-01T13:00:00+01:00", true},
        {"Europe/Dublin", "2100-01-15T12:00:00Z", "2100-01-15T12:00:00+00:00", false},
        {"America/New_York", "2100-07-04T12:00:00Z", "2100-07-04T08:00:00-04:00", true},
        {"America/New_York", "2100-11-07T05:59:59Z", "2100-11-07T01:59:59-04:00", true},
        {"America/New_York", "2100-11-07T06:00:00Z", "2100-11-07T01:00:00-05:00", false},
    };
    for (const auto& c : cases) {
        const auto z = foundation::testing::zone(c.zone);
        EXPECT_EQ(formatISO8601(instant(c.at), z), c.local) << c.zone << " " << c.at;
        EXPECT_EQ(z.isDaylightSavingTime(instant(c.at)), c.dst) << c.zone << " " << c.at;
    }
}

TEST(TimeZone, CalendarsAndFormattersUseTheZone) {
    testsupport::TemporaryWorld env;
    struct Case {
        const char* zone;
        const char* at;
        const char* startOfDay;  // in UTC
        int day, hour;
        const char* formatted;  // "yyyy-MM-dd HH:mm xxx"
    } cases[] = {
        {"Asia/Almaty", "2025-03-10T18:30:00Z", "2025-03-09T19:00:00Z", 10, 23, "2025-03-10 23:30 +05:00"},
        {"America/Ciudad_Juarez", "2024-03-10T09:30:00Z", "2024-03-10T07:00:00Z", 10, 3, "2024-03-10 03:30 -06:00"},
        {"America/Mexico_City", "2024-04-08T05:30:00Z", "2024-04-07T06:00:00Z", 7, 23, "2024-04-07 23:30 -06:00"},
        {"America/Asuncion", "2025-06-15T03:30:00Z", "2025-06-15T03:00:00Z", 15, 0, "2025-06-15 00:30 -03:00"},
    };
    for (const auto& c : cases) {
        const auto z = foundation::testing::zone(c.zone);
        const Calendar calendar = Calendar::gregorian(z, Locale("en_US_POSIX"));
        EXPECT_EQ(calendar.startOfDay(instant(c.at)), instant(c.startOfDay)) << c.zone;
        const auto components = calendar.dateComponents(instant(c.at));
        EXPECT_EQ(components.day, c.day) << c.zone;
        EXPECT_EQ(components.hour, c.hour) << c.zone;

        env.setZone(z);
        DateFormatter formatter;
        formatter.setLocale(Locale("en_US_POSIX"));
        formatter.setDateFormat("yyyy-MM-dd HH:mm xxx");
        EXPECT_EQ(formatter.string(instant(c.at)), c.formatted) << c.zone;
        EXPECT_EQ(formatter.date(c.formatted), instant(c.at)) << c.zone;
        EXPECT_EQ(Calendar::current().component(Calendar::Component::day, instant(c.at)), c.day) << c.zone;
    }
}

TEST(TimeZone, SystemZoneComesFromTheDatabase) {
    struct Case {
        const char* tz;  // nullptr: unset, /etc/localtime decides
        const char* identifier;
    } cases[] = {
        {":Asia/Almaty", "Asia/Almaty"},
        {"America/Ciudad_Juarez", "America/Ciudad_Juarez"},
        {":/usr/share/zoneinfo/Europe/Berlin", "Europe/Berlin"},
        {"", "UTC"},
        {"Not/AZone", "GMT"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "GMT"},  // a bare rule names no zone
    };
    for (const auto& c : cases) {
        foundation::testing::ScopedVariable tz("TZ", c.tz);
        EXPECT_EQ(TimeZone::system().identifier(), c.identifier) << c.tz;
    }
    foundation::testing::ScopedVariable tz("TZ", nullptr);
    EXPECT_TRUE(TimeZone::named(TimeZone::system().identifier())) << TimeZone::system().identifier();
}

TEST(TimeZone, ZonesAreReadOncePerProcess) {
    std::vector<const icu::TimeZone*> seen(4);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &foundation::testing::zone("America/Santiago").icuZone(); });
    for (auto& t : threads) t.join();
    for (const auto* z : seen) EXPECT_EQ(z, &foundation::testing::zone("America/Santiago").icuZone());

    // The copies ICU makes for calendars share those rules and compare equal to them.
    const std::unique_ptr<icu::TimeZone> copy(seen.front()->clone());
    EXPECT_TRUE(*copy == *seen.front());
    EXPECT_TRUE(copy->hasSameRules(*seen.front()));
    EXPECT_FALSE(*copy == foundation::testing::zone("America/Sao_Paulo").icuZone());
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
