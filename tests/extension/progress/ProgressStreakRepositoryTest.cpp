/*
 * Checks ProgressStreakRepository in two parts. The static logic groups dates into stages of 4, 7
 * and then 14 days, picks the next stage type, and classifies the gap around a missed day. The
 * repository queries read streak days and progress records from the shared database: which day can
 * be restored, the recent two weeks of streaks, which session is active or last inactive, whether
 * a day can be restored into progress, and the widget hint. Streak days are given as offsets from
 * the container's today, and several tests repeat every case in zones around clock changes, where
 * a day is not 24 hours long.
 */
#include "ReriDaRerOzuZuzeziRorovodez/progress/ProgressStreakRepository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "tests/extension/progress/ProgressTestSupport.h"
#include "tests/extension/storage/SharedStorageTestSupport.h"

namespace wotd {
namespace {

using namespace std::chrono_literals;
using progress_test::instant;
using progress_test::SharedContainer;
using Type = ProgressStreakType;

constexpr std::chrono::sys_days march20 = 2024y / std::chrono::March / 20;

// Wednesday 20 March 2024, 14:37 in Berlin (after the clock changes of both the US and Europe are far).
SharedContainer berlin() {
    // Most tests that do not depend on clock changes use this fixed Berlin world.
    return SharedContainer("Europe/Berlin", "2024-03-20T14:37:12+01:00", march20);
}

// Moments around clock changes, in zones whose changes differ: New York (an hour at 02:00), Lord Howe (half
// an hour) and Santiago (at midnight, so a day starts at 01:00 or midnight comes twice). Day steps are
// calendar days, so every expectation written as "n days from today" holds in each of them as in Berlin.
struct ClockChangeWorld {
    const char* zone;
    const char* now;
    // The calendar date that counts as today at that zone and pinned instant, used to resolve day
    // offsets.
    std::chrono::sys_days today;
};

std::vector<ClockChangeWorld> worldsAroundClockChanges() {
    using std::chrono::April, std::chrono::March, std::chrono::November, std::chrono::October,
        std::chrono::September;
    // Each one gave a wrong restorable day or recent-streak window with 24-hour steps.
    return {
        {"Europe/Berlin", "2024-03-20T14:37:12+01:00", march20},
        {"America/New_York", "2024-03-11T00:30:00-04:00", 2024y / March / 11},
        {"America/New_York", "2024-03-15T00:30:00-04:00", 2024y / March / 15},
        {"America/New_York", "2024-11-03T23:30:00-05:00", 2024y / November / 3},
        {"Australia/Lord_Howe", "2024-04-07T23:50:00+10:30", 2024y / April / 7},
        {"Australia/Lord_Howe", "2024-10-07T00:10:00+11:00", 2024y / October / 7},
        {"America/Santiago", "2024-04-08T00:30:00-04:00", 2024y / April / 8},
        {"America/Santiago", "2024-09-09T00:30:00-03:00", 2024y / September / 9},
        {"America/Santiago", "2024-09-15T00:30:00-03:00", 2024y / September / 15},
    };
}

std::string name(std::optional<Type> t) {
    // Types are compared as text, with "none" for an empty optional, so a failed expectation
    // prints readable names.
    return t ? std::string(text(*t)) : "none";
}

std::vector<StreakObject> streakDays(const SharedContainer& c, const std::vector<int>& offsets) {
    std::vector<StreakObject> out;
    for (int o : offsets) {
        StreakObject s;
        // Each offset becomes the key of the day that many calendar days from the container's
        // today.
        s.shortDate = c.day(o);
        out.push_back(s);
    }
    return out;
}

std::vector<int> range(int from, int to) {
    std::vector<int> out;
    // Both ends are included: range(-2, 0) yields -2, -1 and 0.
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

std::vector<int> without(std::vector<int> offsets, std::set<int> missing) {
    // without(range(-13, 0), {-5}) yields 13 offsets, with a single gap five days ago.
    std::erase_if(offsets, [&](int o) { return missing.contains(o); });
    return offsets;
}

ProgressStreakObject progressRecord(const foundation::UUID& session, bool active,
                                    std::vector<std::string> dates, std::string type = "second") {
    ProgressStreakObject r;
    r.type = std::move(type);
    r.sessionId = session;
    r.isActive = active;
    // The record's created date is its first date, or empty when it has none; the type defaults to
    // "second".
    r.createdDate = dates.empty() ? "" : dates.front();
    r.updateShortDates = std::move(dates);
    return r;
}

std::vector<std::string> numberedDates(int n) {
    std::vector<std::string> dates;
    for (int i = 1; i <= n; ++i)
        dates.push_back("202401" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    return dates;
}

TEST(ProgressStreakRepositoryTest, BuildsStagesOfFourSevenAndFourteenDays) {
    auto dates = numberedDates(13);
    // The dates are passed in reverse so the test shows that the builder orders them itself.
    std::vector<std::string> shuffled(dates.rbegin(), dates.rend());
    const auto models = ProgressStreakRepository::buildProgressStreaks(shuffled);
    ASSERT_EQ(models.size(), 3u);

    const struct {
        Type type;
        std::int64_t goal, days;
        double progress;
        std::size_t first;
    } expected[] = {
        {Type::second, 4, 4, 1.0, 0}, {Type::third, 7, 7, 1.0, 4}, {Type::spark, 14, 2, 2.0 / 14, 11}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("stage " + std::to_string(i));
        const auto& m = models[i];
        EXPECT_EQ(m.type, expected[i].type);
        EXPECT_EQ(m.goalDays, expected[i].goal);
        EXPECT_EQ(m.currentDays, expected[i].days);
        EXPECT_DOUBLE_EQ(m.progress, expected[i].progress);
        EXPECT_TRUE(m.isActive);
        EXPECT_EQ(m.createdDate, dates[expected[i].first]);
        EXPECT_EQ(m.updateShortDates,
                  std::vector<std::string>(
                      dates.begin() + static_cast<long>(expected[i].first),
                      dates.begin() + static_cast<long>(expected[i].first + expected[i].days)));
    }
    EXPECT_NE(models[0].sessionId, models[1].sessionId);
    // An empty date list builds no stages.
    EXPECT_TRUE(ProgressStreakRepository::buildProgressStreaks({}).empty());
}

TEST(ProgressStreakRepositoryTest, NextStageTypeFollowsACompleteLastStage) {
    // A type follows once the stage before it is full. 1 to 3 dates give second, 4 (second full)
    // gives third, and 11 (4 + 7) gives spark. At 25 (11 + 14), spark is full and spark is
    // repeated.
    const std::pair<int, std::optional<Type>> cases[] = {
        {0, std::nullopt}, {1, Type::second}, {3, Type::second}, {4, Type::third},  {5, Type::third},
        {11, Type::spark}, {12, Type::spark}, {13, Type::spark}, {25, Type::spark}, {26, Type::spark},
    };
    for (const auto& [count, expected] : cases)
        EXPECT_EQ(name(ProgressStreakRepository::nextStageType(numberedDates(count))), name(expected))
            << count << " dates";
}

TEST(ProgressStreakRepositoryTest, GapKindLooksTwoDaysEachWay) {
    auto container = berlin();
    const auto day = [&](int o) { return container.day(o); };
    const struct {
        const char* name;
        std::set<int> streak;
        std::optional<GapKind> kind;
        int before, after;
    } cases[] = {
        {"one-day gap", {-1, 1}, GapKind::oneDay, -1, 1},
        {"one-day gap wins over two-day", {-2, -1, 1, 2}, GapKind::oneDay, -1, 1},
        {"first day of two", {-1, 2}, GapKind::firstDayOfTwo, -1, 2},
        {"second day of two", {-2, 1}, GapKind::secondDayOfTwo, -2, 1},
        {"first day of two when the day before last is kept too", {-2, -1, 2}, GapKind::firstDayOfTwo, -1, 2},
        {"only before", {-2, -1}, std::nullopt, 0, 0},
        {"only after", {1, 2}, std::nullopt, 0, 0},
        {"three-day gap", {-2, 2}, std::nullopt, 0, 0},
        {"nothing", {}, std::nullopt, 0, 0},
    };
    // 10 March is 10 days before the pinned 20 March, so the streak offsets in each case are taken
    // relative to it.
    const foundation::Date target = instant("2024-03-10T00:00:00+01:00");  // the day container.day(-10)
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::string> keys;
        for (int o : c.streak) keys.insert(day(-10 + o));
        const auto gap = ProgressStreakRepository::gapKind(target, keys);
        if (!c.kind) {
            EXPECT_EQ(gap, std::nullopt);
            continue;
        }
        ASSERT_TRUE(gap);
        EXPECT_EQ(gap->kind, *c.kind);
        EXPECT_EQ(gap->before, day(-10 + c.before));
        EXPECT_EQ(gap->after, day(-10 + c.after));
    }
}

struct RestorableCase {
    const char* name;
    std::vector<int> streak;           // offsets of the streak days
    std::optional<int> restorableDay;  // offset of restorableDay()
    std::vector<int> restorable;       // days for which isDayRestorable holds
    std::vector<int> notRestorable;    // and for which it does not
};

TEST(ProgressStreakRepositoryTest, RestorableDays) {
    const RestorableCase cases[] = {
        {"every day of two weeks but five days ago",
         without(range(-13, 0), {-5}),
         -5,
         {-5},
         {-4, -6, 0, -14, -20}},
        {"run to two days ago; flood fill reaches the other gap",
         {0, -1, -2, -4, -5, -7, -8},
         -3,
         {-3, -6},
         {-9, -4, -10}},
        {"neither today nor yesterday: any gap in the window",
         {-3, -5, -8, -10},
         -4,
         {-4, -6, -7, -9},
         {-1, -2, -11, -12}},
        {"two missed days in a row", {0, -1, -4, -5}, -2, {-2, -3}, {-6}},
        {"a day fourteen or more days back never is", {-15, -13}, std::nullopt, {}, {-14}},
        {"a gap far from the run and not connected", {0, -1, -6, -8}, std::nullopt, {}, {-7, -2}},
        {"no streak days", {}, std::nullopt, {}, {-1, -2, -5}},
        {"gap at yesterday with today kept", {0, -2, -3}, -1, {-1}, {}},
    };
    // Every case is run in every world, so no expectation may depend on a day lasting 24 hours.
    for (const auto& world : worldsAroundClockChanges())
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(world.zone) + " at " + world.now + ": " + c.name);
            // A new container per case keeps each case's stored streak days apart.
            SharedContainer container(world.zone, world.now, world.today);
            container.store(streakDays(container, c.streak));
            const auto& repository = ProgressStreakRepository::shared();

            const auto day = repository.restorableDay();
            // An empty expectation compares as nullopt, not as the key of some day.
            EXPECT_EQ(day, c.restorableDay ? std::optional(container.day(*c.restorableDay)) : std::nullopt);
            for (int o : c.restorable)
                EXPECT_TRUE(repository.isDayRestorable(container.day(o))) << "offset " << o;
            for (int o : c.notRestorable)
                EXPECT_FALSE(repository.isDayRestorable(container.day(o))) << "offset " << o;
        }
}

TEST(ProgressStreakRepositoryTest, RecentStreaksCoverTwoWeeksUpToTodayInStoredOrder) {
    for (const auto& world : worldsAroundClockChanges()) {
        SCOPED_TRACE(std::string(world.zone) + " at " + world.now);
        SharedContainer container(world.zone, world.now, world.today);
        // -15 lies before the window and 1 is tomorrow, so both are dropped. The rest come back in
        // stored order, with -14 as the oldest day kept.
        container.store(streakDays(container, {-3, -15, 1, 0, -14, -7, -13}));
        std::vector<std::string> keys;
        for (const auto& s : ProgressStreakRepository::shared().recentStreaks()) keys.push_back(s.shortDate);
        EXPECT_EQ(keys, container.days({-3, 0, -14, -7, -13}));
    }
}

TEST(ProgressStreakRepositoryTest, SessionsPickTheLatestRecordAndGatherItsDates) {
    auto container = berlin();
    const auto oldSession = foundation::UUID::random(), previous = foundation::UUID::random(),
               active = foundation::UUID::random(), otherActive = foundation::UUID::random();
    // Session active has two records and previous has two. The latest created date picks the
    // session, and the dates of all that session's records are gathered.
    container.store(std::vector{
        progressRecord(oldSession, false, {"20240101", "20240102"}),
        progressRecord(active, true, {"20240305", "20240306", "20240307", "20240308"}, "second"),
        progressRecord(previous, false, {"20240210", "20240211", "20240212", "20240213"}),
        progressRecord(otherActive, true, {"20240201"}),
        progressRecord(active, true, {"20240309", "20240310"}, "third"),
        progressRecord(previous, false, {"20240214", "20240212"}, "bogus"),
    });
    const auto& repository = ProgressStreakRepository::shared();

    const auto latest = repository.activeProgressStreak();
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->sessionId, active);
    // Of active's two records, the one created on 20240309 is later, so it is the one returned.
    EXPECT_EQ(latest->createdDate, "20240309");
    EXPECT_EQ(repository.lastInactiveSessionId(), previous);

    EXPECT_EQ(
        repository.activeSessionDates(),
        (std::vector<std::string>{"20240305", "20240306", "20240307", "20240308", "20240309", "20240310"}));
    EXPECT_EQ(
        repository.previousSessionDates(),
        (std::vector<std::string>{"20240210", "20240211", "20240212", "20240212", "20240213", "20240214"}));

    std::vector<std::string> created;
    for (const auto& r : repository.progressStreaks({active, oldSession, active}))
        created.push_back(r.createdDate);
    // Each matching record appears once, though active is requested twice.
    EXPECT_EQ(created, (std::vector<std::string>{"20240101", "20240305", "20240309"}));
    // An id with no records yields an empty list.
    EXPECT_TRUE(repository.progressStreaks({foundation::UUID::random()}).empty());
}

TEST(ProgressStreakRepositoryTest, EqualCreatedDatesKeepTheFirstStoredRecord) {
    auto container = berlin();
    const auto first = foundation::UUID::random(), second = foundation::UUID::random();
    container.store(
        std::vector{progressRecord(first, true, {"20240301"}), progressRecord(second, true, {"20240301"}),
                    progressRecord(second, false, {"20240302"}), progressRecord(first, false, {"20240302"})});
    // On equal created dates the first stored record wins, for both the active choice and the
    // inactive choice.
    EXPECT_EQ(ProgressStreakRepository::shared().activeProgressStreak()->sessionId, first);
    EXPECT_EQ(ProgressStreakRepository::shared().lastInactiveSessionId(), second);
}

TEST(ProgressStreakRepositoryTest, NoRecordsMeansNoSessions) {
    auto container = berlin();
    const auto& repository = ProgressStreakRepository::shared();
    EXPECT_FALSE(repository.activeProgressStreak());
    EXPECT_FALSE(repository.lastInactiveSessionId());
    EXPECT_TRUE(repository.activeSessionDates().empty());
    EXPECT_TRUE(repository.previousSessionDates().empty());
    // With no records, the hint equals a default-constructed one.
    EXPECT_EQ(repository.widgetHint(), ProgressStreakHint{});
}

TEST(ProgressStreakRepositoryTest, CanRestoreIntoProgressUsesEveryStreakDayUpToToday) {
    auto container = berlin();
    container.store(streakDays(container, {-40, -38, -1, 1}));
    const auto& repository = ProgressStreakRepository::shared();
    // -39 lies between the stored streak days -40 and -38, far outside the range where
    // isDayRestorable holds, yet it still counts. -37 is not a streak day.
    EXPECT_TRUE(repository.canRestoreIntoProgress(container.day(-39), {container.day(-38)}));
    EXPECT_TRUE(repository.canRestoreIntoProgress(container.day(-39), {container.day(-40)}));
    EXPECT_FALSE(repository.canRestoreIntoProgress(container.day(-39), {container.day(-37)}));
    // Tomorrow's record is not a streak day yet, so today closes no gap.
    EXPECT_FALSE(repository.canRestoreIntoProgress(container.day(0), {container.day(-1), container.day(1)}));
}

struct HintCase {
    const char* name;
    std::vector<int> streak;
    std::vector<int> activeDates;
    std::vector<int> previousDates;
    // The expected current-stage type and the expected type after restoring a day; empty means
    // none.
    std::optional<Type> current;
    std::optional<Type> restorable;
};

TEST(ProgressStreakRepositoryTest, WidgetHint) {
    // Every day of the last two weeks except five days ago, which leaves -5 as the day to restore.
    const std::vector<int> allButFive = without(range(-13, 0), {-5});
    const HintCase cases[] = {
        {"13 active dates", range(-12, 0), range(-12, 0), {}, Type::spark, std::nullopt},
        {"11 active dates", range(-10, 0), range(-10, 0), {}, Type::spark, std::nullopt},
        {"4 active dates", range(-3, 0), range(-3, 0), {}, Type::third, std::nullopt},
        {"3 active dates", range(-2, 0), range(-2, 0), {}, Type::second, std::nullopt},
        {"restorable day joins the previous session", allButFive, range(-4, 0), range(-13, -6), Type::third,
         Type::spark},
        {"restorable day not bordering the active session's dates", allButFive, range(-1, 0), range(-13, -6),
         Type::second, std::nullopt},
        {"restorable day with only the active session",
         allButFive,
         range(-4, 0),
         {},
         Type::third,
         Type::third},
        {"no active session", allButFive, {}, range(-13, -6), std::nullopt, std::nullopt},
    };
    for (const auto& world : worldsAroundClockChanges())
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(world.zone) + " at " + world.now + ": " + c.name);
            SharedContainer container(world.zone, world.now, world.today);
            container.store(streakDays(container, c.streak));
            std::vector<ProgressStreakObject> records;
            const auto dates = [&](const std::vector<int>& offsets) {
                std::vector<std::string> keys;
                for (int o : offsets) keys.push_back(container.day(o));
                return keys;
            };
            // Sessions are added only when their offsets are non-empty, so "no active session"
            // stores only the inactive record.
            if (!c.previousDates.empty())
                records.push_back(progressRecord(foundation::UUID::random(), false, dates(c.previousDates)));
            if (!c.activeDates.empty())
                records.push_back(progressRecord(foundation::UUID::random(), true, dates(c.activeDates)));
            container.store(records);

            const auto hint = ProgressStreakRepository::shared().widgetHint();
            EXPECT_EQ(name(hint.current), name(c.current));
            EXPECT_EQ(name(hint.restorable), name(c.restorable));
        }
}

TEST(ProgressStreakRepositoryTest, SessionIdsStoredInLowerCaseKeepTheHint) {
    auto container = berlin();
    container.store(streakDays(container, without(range(-13, 0), {-5})));
    const auto dates = [&](int from, int to) {
        std::vector<std::string> keys;
        for (int o : range(from, to)) keys.push_back(container.day(o));
        return keys;
    };
    container.store(std::vector{progressRecord(foundation::UUID::random(), false, dates(-13, -6)),
                                progressRecord(foundation::UUID::random(), true, dates(-4, 0))});
    // Another writer of the file may store UUIDs in lower case.
    testing::execSql(container.databaseFile(), "UPDATE ProgressStreakObject SET sessionId = lower(sessionId)");

    // The hint must be the same as with the original upper-case ids, so matching session ids
    // ignores letter case.
    const auto hint = ProgressStreakRepository::shared().widgetHint();
    EXPECT_EQ(name(hint.current), name(Type::third));
    EXPECT_EQ(name(hint.restorable), name(Type::spark));
}

TEST(ProgressStreakRepositoryTest, AnUnreadableDatabaseCountsAsEmpty) {
    auto container = berlin();
    container.corruptDatabase();
    const auto& repository = ProgressStreakRepository::shared();
    // Each query falls back to its empty answer (a default hint, false, nullopt or an empty list)
    // instead of failing.
    EXPECT_EQ(repository.widgetHint(), ProgressStreakHint{});
    EXPECT_FALSE(repository.isDayRestorable(container.day(-3)));
    EXPECT_FALSE(repository.restorableDay());
    EXPECT_FALSE(repository.activeProgressStreak());
    EXPECT_FALSE(repository.lastInactiveSessionId());
    EXPECT_TRUE(repository.activeSessionDates().empty());
    EXPECT_TRUE(repository.previousSessionDates().empty());
    EXPECT_TRUE(repository.recentStreaks().empty());
    EXPECT_TRUE(repository.progressStreaks({foundation::UUID::random()}).empty());
    EXPECT_FALSE(repository.canRestoreIntoProgress(container.day(-3), {container.day(-2)}));
}

}  // namespace
}  // namespace wotd
