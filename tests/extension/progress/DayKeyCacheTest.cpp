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
    const char* const instants[] = {
        "2024-03-05T10:00:00+01:00", "2024-03-05T23:30:00Z",   "2024-01-01T00:00:00Z", "0987-02-01T12:00:00Z",
        "2024-03-10T05:30:00Z",      "2024-11-03T05:30:00Z",   "2024-03-10T04:59:59Z", "2024-09-08T03:30:00Z",
        "2024-03-30T21:59:59Z",      "2023-12-31T23:59:59.5Z", "2024-02-29T12:00:00Z", "1900-03-01T00:00:00Z",
    };
    const char* const keys[] = {"20240305", "20240310",  "20241103", "20240908", "20240331",   "20240229",
                                "09870201", "20240230",  "20241301", "00000101", "2024-03-05", "",
                                "2024030",  "202403055", "2024030a", "19000229"};
    for (const char* zone : zones) {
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
    EXPECT_EQ(cache.step(now, -1).timeIntervalSince(now), -86400);
    EXPECT_EQ(cache.step(now, 14).timeIntervalSince(now), 14 * 86400);
    // 24 hours back from late on the 25-hour day is the same calendar day.
    EXPECT_EQ(cache.key(cache.step(now, -1)), "20241103");
}

TEST(DayKeyCacheTest, PreviousDayKey) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"20240306", "20240305"},   {"20240301", "20240229"},   {"20230301", "20230228"},
        {"20240101", "20231231"},   {"21000301", "21000228"},   {"20000301", "20000229"},
        {"00010101", std::nullopt}, {"20240230", std::nullopt}, {"2024-03-06", std::nullopt},
        {"", std::nullopt},         {"20241301", std::nullopt}, {"20240100", std::nullopt},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(DayKeyCache::previousDayKey(key), expected) << key;
}

}  // namespace
}  // namespace wotd
