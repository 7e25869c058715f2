/*
 * Checks that DayKeyCache agrees with the plain day-key helpers and that its static key arithmetic
 * counts calendar days. For each of several zones, key(date) must equal shortDate and date(key)
 * must equal dateFromShortDate, both on the first call and on a repeat, which may be answered from
 * the cache. The inputs include malformed keys. step is checked to move by whole 86400-second days
 * even on a 25-hour day. addingDays, previousDayKey and daysBetween are checked to roll over
 * month, leap-year and century ends, and to return nullopt for malformed keys or for results
 * outside the years 1 to 9999.
 */
#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeyCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "tests/extension/progress/ProgressTestSupport.h"

namespace wotd {
namespace {

using namespace std::chrono_literals;
using progress_test::instant;

// Zones with a clock change at midnight (Havana, Santiago, Beirut), across the date line, and plain ones.
const char* const zones[] = {"Europe/Berlin", "America/New_York",   "America/Havana",    "America/Santiago",
                             "Asia/Beirut",   "Pacific/Kiritimati", "Pacific/Pago_Pago", "UTC"};

TEST(DayKeyCacheTest, AnswersAsTheDayKeyHelpersDo) {
    // The instants include an early year (987), a fractional second, and moments just before and
    // after clock changes in the zones above.
    const char* const instants[] = {
        "2024-03-05T10:00:00+01:00", "2024-03-05T23:30:00Z",   "2024-01-01T00:00:00Z", "0987-02-01T12:00:00Z",
        "2024-03-10T05:30:00Z",      "2024-11-03T05:30:00Z",   "2024-03-10T04:59:59Z", "2024-09-08T03:30:00Z",
        "2024-03-30T21:59:59Z",      "2023-12-31T23:59:59.5Z", "2024-02-29T12:00:00Z", "1900-03-01T00:00:00Z",
    };
    // Besides valid keys, this list holds impossible dates (30 February, month 13, year 0, 29
    // February 1900), a dashed form, and strings that are empty, too short, too long or contain a
    // letter. Each must map the same way through the cache as through dateFromShortDate.
    const char* const keys[] = {"20240305", "20240310",  "20241103", "20240908", "20240331",   "20240229",
                                "09870201", "20240230",  "20241301", "00000101", "2024-03-05", "",
                                "2024030",  "202403055", "2024030a", "19000229"};
    for (const char* zone : zones) {
        // Each zone gets its own container and a new cache, so entries made under one zone cannot
        // answer for another.
        progress_test::SharedContainer container(zone, "2024-06-01T12:00:00Z", 2024y / std::chrono::June / 1);
        DayKeyCache cache;
        for (const char* text : instants) {
            const foundation::Date date = instant(text);
            EXPECT_EQ(cache.key(date), shortDate(date)) << zone << " " << text;
            EXPECT_EQ(cache.key(date), shortDate(date)) << zone << " " << text << " (again)";
        }
        for (const char* key : keys) {
            EXPECT_EQ(cache.date(key), dateFromShortDate(key)) << zone << " " << key;
            EXPECT_EQ(cache.date(key), dateFromShortDate(key)) << zone << " " << key << " (again)";
        }
    }
}

TEST(DayKeyCacheTest, StepsAreWholeDaysInGMT) {
    progress_test::SharedContainer container("America/New_York", "2024-11-03T23:30:00-05:00",
                                             2024y / std::chrono::November / 3);
    DayKeyCache cache;
    const foundation::Date now = foundation::Clock::now();
    // The step is exactly ±86400 s per day here, even though 3 November in New York lasts 25 local
    // hours.
    EXPECT_EQ(cache.step(now, -1).timeIntervalSince(now), -86400);
    EXPECT_EQ(cache.step(now, 14).timeIntervalSince(now), 14 * 86400);
    // 24 hours back from late on the 25-hour day is the same calendar day.
    EXPECT_EQ(cache.key(cache.step(now, -1)), "20241103");
}

TEST(DayKeyCacheTest, CalendarDayArithmeticOnKeys) {
    const struct {
        const char* key;
        int days;
        std::optional<std::string> expected;
    } cases[] = {
        {"20240306", -1, "20240305"},
        {"20240301", -1, "20240229"},
        {"20230301", -1, "20230228"},
        {"20240101", -1, "20231231"},
        {"21000301", -1, "21000228"},
        {"20000301", -1, "20000229"},
        {"20240310", -14, "20240225"},
        {"20241027", 14, "20241110"},
        {"20240229", 365, "20250228"},
        {"99991230", 1, "99991231"},
        {"00010102", -1, "00010101"},
        {"20240306", 0, "20240306"},
        // Keys cannot name days outside the years 1 to 9999: a fifth digit would sort before every key.
        {"99991231", 1, std::nullopt},
        {"00010101", -1, std::nullopt},
        {"99991220", 14, std::nullopt},
        // Not keys: wrong length, separators, impossible dates, non-ASCII digits.
        {"20240230", -1, std::nullopt},
        {"2024-03-06", -1, std::nullopt},
        {"", 1, std::nullopt},
        {"20241301", 1, std::nullopt},
        {"20240100", 1, std::nullopt},
        {"2024\xd9\xa3"
         "06",
         1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DayKeyCache::addingDays(c.key, c.days), c.expected) << c.key << " " << c.days;
        // previousDayKey is compared only for the -1 cases, where it should behave like
        // addingDays(key, -1).
        if (c.days == -1) {
            EXPECT_EQ(DayKeyCache::previousDayKey(c.key), c.expected) << c.key;
        }
        // daysBetween is checked as the inverse of addingDays, and only when a result key exists.
        if (c.expected) {
            EXPECT_EQ(DayKeyCache::daysBetween(c.key, *c.expected), c.days) << c.key;
        }
    }
    // Years 1 to 9999 span 3652059 days (24 full 400-year cycles of 146097 days, plus 399 years of
    // 145731 days). The first and last day are therefore 3652058 days apart.
    EXPECT_EQ(DayKeyCache::daysBetween("00010101", "99991231"), 3652058);
    EXPECT_EQ(DayKeyCache::daysBetween("20240101", "2024-01-02"), std::nullopt);
}

}  // namespace
}  // namespace wotd
