/*
 * Checks the streak repository against a shared database seeded through SharedContainer. Each case
 * builds a fresh container pinned to a zone, clock and today, and stores StreakObject records in a
 * chosen order. It then asks StreakRepository::shared() for the current streak count, the week
 * grid, the week range, the weekday letters or the first streak day. Expected values are worked
 * out by hand from the pinned dates, so each query is made only after its container exists. The
 * counting cases expect the run to start at today, or at yesterday when today has no record, and
 * to stop at the first missing calendar day.
 */
#include "ReriDaRerOzuZuzeziRorovodez/progress/StreakRepository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "tests/extension/progress/ProgressTestSupport.h"

namespace wotd {
namespace {

using namespace std::chrono_literals;
using progress_test::instant;
using progress_test::SharedContainer;

// The day the Berlin cases pin as today, so day(0) is "20240306" and day(-1) is "20240305".
constexpr std::chrono::sys_days march6 = 2024y / std::chrono::March / 6;

// Restored and synced default to false, so a plain call models a practised day with the given key.
StreakObject streakDay(const std::string& day, bool restored = false, bool synced = false) {
    StreakObject s;
    s.shortDate = day;
    s.isRestored = restored;
    s.isSynced = synced;
    return s;
}

// Keeps the input order, so tests can store keys out of order or mix in keys that name no day.
std::vector<StreakObject> streakDays(const std::vector<std::string>& days) {
    std::vector<StreakObject> out;
    for (const auto& d : days) out.push_back(streakDay(d));
    return out;
}

// Offsets become keys through the container's day(); expected is the streak the repository must
// report.
struct CountCase {
    const char* name;
    std::vector<int> days;  // offsets from today
    int expected;
};

TEST(StreakRepositoryTest, CountsConsecutiveDaysBackFromToday) {
    // In the out-of-order case, offsets 0 to -5 are consecutive and give 6, while -7 is cut off by
    // the missing -6. A lone -2 gives 0 because neither today nor yesterday has a record.
    const CountCase cases[] = {
        {"today, yesterday and the day before", {0, -1, -2}, 3},
        {"yesterday and the day before, none today yet", {-1, -2}, 2},
        {"today only", {0}, 1},
        {"the day before yesterday only", {-2}, 0},
        {"gap before yesterday", {0, -1, -3}, 2},
        {"no records", {}, 0},
        {"future days do not count", {1, 2}, 0},
        {"a long run stored out of order", {-5, 0, -3, -1, -4, -2, -7}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new container per case keeps one case's records from leaking into the next; the
        // container's world is put back when the iteration ends.
        SharedContainer container("Europe/Berlin", "2024-03-06T14:37:12+01:00", march6);
        std::vector<StreakObject> records;
        for (int d : c.days) records.push_back(streakDay(container.day(d)));
        container.store(records);
        EXPECT_EQ(StreakRepository::shared().currentStreakCount(), c.expected);
    }
}

// The count reads the keys in index order: a stored key that names no day sorts between real days and must
// neither end the run nor count.
TEST(StreakRepositoryTest, KeysThatNameNoDayNeitherCountNorBreakTheRun) {
    // Every case also stores today, yesterday and the day before, so each expects exactly those
    // three whatever odd keys sort among them.
    const struct {
        const char* name;
        std::vector<std::string> odd;  // stored beside today and the two days before
        int expected;
    } cases[] = {
        {"a day key with a letter after it, between two days", {"20240305a", "20240304z"}, 3},
        {"a key one digit short", {"2024030", "202403"}, 3},
        {"a key one digit long, between two days", {"202403055", "202403041"}, 3},
        {"text past every day", {"zzz", "today"}, 3},
        {"the empty key", {""}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedContainer container("Europe/Berlin", "2024-03-06T14:37:12+01:00", march6);
        std::vector<std::string> keys = c.odd;
        for (int d : {0, -1, -2}) keys.push_back(container.day(d));
        container.store(streakDays(keys));
        EXPECT_EQ(StreakRepository::shared().currentStreakCount(), c.expected);
    }
}

// The four consecutive days count to 4 whatever mix of isRestored and isSynced they carry.
TEST(StreakRepositoryTest, RestoredAndSyncedDaysCountLikePractisedDays) {
    SharedContainer container("Europe/Berlin", "2024-03-06T09:00:00+01:00", march6);
    container.store(std::vector{streakDay(container.day(0)), streakDay(container.day(-1), true),
                                streakDay(container.day(-2), false, true),
                                streakDay(container.day(-3), true, true)});
    EXPECT_EQ(StreakRepository::shared().currentStreakCount(), 4);
}

TEST(StreakRepositoryTest, CountWalksAcrossMonthYearAndLeapDays) {
    SharedContainer container("Asia/Tokyo", "2024-03-01T08:00:00+09:00", 2024y / std::chrono::March / 1);
    // The walk back must step from 20240301 to the leap day 20240229 and then on to 20240228.
    container.store(streakDays({"20240301", "20240229", "20240228"}));
    EXPECT_EQ(StreakRepository::shared().currentStreakCount(), 3);

    // There is no record on 1 January, so the run starts at yesterday, 20231231, and reaches
    // 20231230 across the year end, giving 2.
    SharedContainer newYear("America/Los_Angeles", "2024-01-01T20:00:00-08:00",
                            2024y / std::chrono::January / 1);
    newYear.store(streakDays({"20231230", "20231231"}));
    EXPECT_EQ(StreakRepository::shared().currentStreakCount(), 2);
}

TEST(StreakRepositoryTest, CountTakesEachCalendarDayOnceAcrossClockChanges) {
    struct Case {
        const char* name;
        const char* now;
        std::vector<std::string> days;
        int expected;
    };
    // A walk that stepped back by 24 hours instead of by calendar day would hit the 3rd twice in
    // the first case and skip the 10th in the second. The expected counts rule out both.
    const Case cases[] = {
        // 3 November 2024 lasts 25 hours in New York; 24 hours before 23:30 is still the 3rd.
        {"late on the autumn change day",
         "2024-11-03T23:30:00-05:00",
         {"20241103", "20241102", "20241101"},
         3},
        // 10 March 2024 lasts 23 hours; 24 hours before 00:30 on the 11th is the 9th.
        {"just after the spring change day",
         "2024-03-11T00:30:00-04:00",
         {"20240311", "20240310", "20240309"},
         3},
        {"missed spring change day breaks the run", "2024-03-11T00:30:00-04:00", {"20240311", "20240309"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The today given here only feeds day(), which these cases never call; every key is
        // written out in full.
        SharedContainer container("America/New_York", c.now, 2024y / std::chrono::March / 11);
        container.store(streakDays(c.days));
        EXPECT_EQ(StreakRepository::shared().currentStreakCount(), c.expected);
    }
}

// Cells as "letter key +" (with a record) or "letter key -".
std::vector<std::string> describe(const std::vector<WeekDayStreak>& cells) {
    std::vector<std::string> out;
    // A cell with no record has a streak that tests false and renders as "-".
    for (const auto& c : cells) out.push_back(c.weekday + " " + c.shortDate + (c.streak ? " +" : " -"));
    return out;
}

TEST(StreakRepositoryTest, WeekGridCarriesTheRecordsOfItsDays) {
    SharedContainer container("Europe/Berlin", "2024-03-06T14:37:12+01:00", march6);
    // The 2 March record falls before both grids and shows in neither. The 10 March record shows
    // only in the Monday-first week.
    container.store(std::vector{streakDay("20240302"), streakDay("20240304", false, true),
                                streakDay("20240306", true), streakDay("20240310")});

    const auto sundayFirst =
        StreakRepository::shared().weekStreaks(WeekStart::sunday, foundation::Clock::now());
    EXPECT_EQ(describe(sundayFirst),
              (std::vector<std::string>{"S 20240303 -", "M 20240304 +", "T 20240305 -", "W 20240306 +",
                                        "T 20240307 -", "F 20240308 -", "S 20240309 -"}));
    ASSERT_EQ(sundayFirst.size(), 7u);
    // The model's flags come as synced, then restored, the reverse of streakDay's parameters: 4
    // March was stored synced and 6 March restored.
    EXPECT_EQ(sundayFirst[1].streak, (StreakModel{"20240304", true, false}));
    EXPECT_EQ(sundayFirst[3].streak, (StreakModel{"20240306", false, true}));

    const auto mondayFirst =
        StreakRepository::shared().weekStreaks(WeekStart::monday, foundation::Clock::now());
    EXPECT_EQ(describe(mondayFirst),
              (std::vector<std::string>{"M 20240304 +", "T 20240305 -", "W 20240306 +", "T 20240307 -",
                                        "F 20240308 -", "S 20240309 -", "S 20240310 +"}));
}

// The week is taken from an explicit instant, not the clock. In New York, the week whose Sunday
// lasts 25 hours is expected to give eight cells with that Sunday twice; the week whose Sunday
// lasts 23 hours gives the usual seven.
TEST(StreakRepositoryTest, WeekGridAroundClockChanges) {
    struct Case {
        const char* name;
        const char* date;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"first day lasts 25 hours: it occurs twice",
         "2024-11-06T12:00:00-05:00",
         {"S 20241103 +", "S 20241103 +", "M 20241104 -", "T 20241105 -", "W 20241106 -", "T 20241107 -",
          "F 20241108 -", "S 20241109 -"}},
        {"first day lasts 23 hours: seven cells",
         "2024-03-13T12:00:00-04:00",
         {"S 20240310 -", "M 20240311 -", "T 20240312 -", "W 20240313 -", "T 20240314 -", "F 20240315 -",
          "S 20240316 -"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The container's today is not used here; the week comes from the instant passed to
        // weekStreaks.
        SharedContainer container("America/New_York", c.date, 2024y / std::chrono::November / 6);
        container.store(std::vector{streakDay("20241103")});
        EXPECT_EQ(describe(StreakRepository::shared().weekStreaks(WeekStart::sunday, instant(c.date))),
                  c.expected);
    }
}

TEST(StreakRepositoryTest, WeekRangeAndWeekdayLetters) {
    SharedContainer container("Europe/Berlin", "2024-03-06T14:37:12+01:00", march6);
    struct Case {
        const char* date;
        WeekStart start;
        WeekRange expected;
    };
    // Each case expects the first and last key of the week holding the instant, in the pinned
    // zone. For example, 1 January 2025 is a Wednesday, so its Sunday-first week runs from 29
    // December to 4 January across the year.
    const Case cases[] = {
        {"2024-03-06T14:37:12+01:00", WeekStart::sunday, {"20240303", "20240309"}},
        {"2024-03-03T00:00:00+01:00", WeekStart::sunday, {"20240303", "20240309"}},
        {"2024-03-09T23:59:59+01:00", WeekStart::sunday, {"20240303", "20240309"}},
        {"2025-01-01T12:00:00+01:00", WeekStart::sunday, {"20241229", "20250104"}},
        {"2024-03-06T14:37:12+01:00", WeekStart::monday, {"20240304", "20240310"}},
        {"2024-03-10T12:00:00+01:00", WeekStart::monday, {"20240304", "20240310"}},
        {"2024-03-11T00:00:00+01:00", WeekStart::monday, {"20240311", "20240317"}},
        // Still Saturday in Berlin although Sunday in Tokyo.
        {"2024-03-09T23:30:00+01:00", WeekStart::sunday, {"20240303", "20240309"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StreakRepository::weekRange(instant(c.date), c.start), c.expected)
            << c.date << (c.start == WeekStart::monday ? " monday first" : " sunday first");
    }

    const char* letters[] = {"S", "M", "T", "W", "T", "F", "S"};
    for (int i = 0; i < 7; ++i) {
        // 3 March 2024 is a Sunday, so i walks Sunday to Saturday; 3 + i never passes 9, so the
        // single "0" before it keeps the day two digits long.
        const std::string date = "2024-03-0" + std::to_string(3 + i) + "T12:00:00+01:00";
        EXPECT_EQ(StreakRepository::weekdayLetter(instant(date)), letters[i]) << date;
    }
}

TEST(StreakRepositoryTest, FirstStreakDayIsTheSmallestKey) {
    SharedContainer container("Europe/Berlin", "2024-03-06T14:37:12+01:00", march6);
    // Queried before anything is stored, so an empty database gives nullopt.
    EXPECT_EQ(StreakRepository::shared().firstStreakShortDate(), std::nullopt);
    container.store(streakDays({"20240305", "20231231", "20240101", "20250101"}));
    // Eight-digit keys sort as strings in date order, so the smallest key is the earliest day, 31
    // December 2023, not the first one stored.
    EXPECT_EQ(StreakRepository::shared().firstStreakShortDate(), "20231231");
}

TEST(StreakRepositoryTest, AnUnreadableDatabaseCountsAsNoRecords) {
    SharedContainer container("Europe/Berlin", "2024-03-06T14:37:12+01:00", march6);
    container.corruptDatabase();
    // A file that is not a database is expected to read as having no records. The week grid below
    // still shows seven "-" cells built from the pinned clock.
    EXPECT_EQ(StreakRepository::shared().currentStreakCount(), 0);
    EXPECT_EQ(StreakRepository::shared().firstStreakShortDate(), std::nullopt);
    EXPECT_EQ(describe(StreakRepository::shared().weekStreaks(WeekStart::sunday, foundation::Clock::now())),
              (std::vector<std::string>{"S 20240303 -", "M 20240304 -", "T 20240305 -", "W 20240306 -",
                                        "T 20240307 -", "F 20240308 -", "S 20240309 -"}));
}

}  // namespace
}  // namespace wotd
