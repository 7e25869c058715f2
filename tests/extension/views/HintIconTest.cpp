/*
 * Tests how the hint's fire icon and its missed state follow the current and restorable streak
 * stages, together with whether the shared store holds a streak record for today. The fixture
 * fixes the zone and the clock so that "today" is one known day. Each case resets the fixture
 * before adding its own streak days.
 */
#include "ReriDaRerOzuZuzeziRorovodez/views/HintIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/TimeZone.h"
#include "tests/extension/views/ViewStorage.h"

namespace wotd {
namespace {

using T = ProgressStreakType;

// Wednesday 6 March 2024, 14:37:12 in Berlin.
class HintIcon : public testing::ContainerTest {
  protected:
    void SetUp() override {
        ContainerTest::SetUp();
        world().setZone("Europe/Berlin");
        // This fixed instant, together with the zone, decides which day key counts as today.
        world().setNow(foundation::Date{1709732232});
    }
};

TEST_F(HintIcon, FireImageFollowsTheStageAndTodaysRecord) {
    struct Case {
        T current;
        std::optional<T> restorable;
        std::vector<std::string> streakDays;
        std::string image;
        bool missed;
    };
    // Cases differ in whether today's day key is among the streak days and whether a restorable
    // stage is given.
    const std::vector<Case> cases = {
        {T::third, std::nullopt, {"20240305", "20240306"}, "icFireSecondSmall", false},
        {T::third, std::nullopt, {"20240305"}, "icFireSecondMissedSmall", true},
        {T::second, T::spark, {"20240306"}, "icFireThirdMissedSmall", true},
        {T::spark, T::spark, {"20240306"}, "icFireThirdSmall", false},
        {T::spark, T::second, {"20240301", "20240307"}, "icFireFirstMissedSmall", true},
        // No record at all: missed, showing the restorable stage if any, else the current one.
        {T::second, std::nullopt, {}, "icFireFirstMissedSmall", true},
        {T::third, T::spark, {}, "icFireThirdMissedSmall", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(text(c.current)) + "/" +
                     (c.restorable ? std::string(text(*c.restorable)) : "none") + " with " +
                     std::to_string(c.streakDays.size()) + " days");
        // Tearing down and setting up again gives each case an empty store, so days added by
        // earlier cases do not count.
        TearDown();
        SetUp();
        testing::addStreakDays(c.streakDays);
        EXPECT_EQ(hintIconName(c.current, c.restorable), c.image);
        EXPECT_EQ(isHintMissed(c.current, c.restorable), c.missed);
        // An anonymous struct with just these two fields is enough for the overload that takes a
        // hint object, which must give the same name.
        struct {
            T current;
            std::optional<T> restorable;
        } hint{c.current, c.restorable};
        EXPECT_EQ(hintIconName(hint), c.image);
    }
}

TEST_F(HintIcon, UnreadableDatabaseCountsAsNotMissed) {
    // When the store cannot be read, today's record is unknown (nullopt) rather than false, the
    // hint is not missed, and the plain image for the current stage is used.
    testing::breakSharedDatabase(root());
    EXPECT_EQ(hasStreakRecordToday(), std::nullopt);
    EXPECT_FALSE(isHintMissed(T::third, T::spark));
    EXPECT_EQ(hintIconName(T::third, T::spark), "icFireSecondSmall");
}

TEST(FireImageName, StageSecondUsesTheFirstImages) {
    // Names are shifted by one: second gives the First image, third the Second and spark the
    // Third.
    EXPECT_EQ(fireImageName(T::second, false), "icFireFirstSmall");
    EXPECT_EQ(fireImageName(T::third, false), "icFireSecondSmall");
    EXPECT_EQ(fireImageName(T::spark, true), "icFireThirdMissedSmall");
}

}  // namespace
}  // namespace wotd
