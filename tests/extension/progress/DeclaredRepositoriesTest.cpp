/*
 * Checks two readers of the shared database against records a test writes itself.
 * TodayCardRepository returns cards in the order they were stored and looks one up by id.
 * FreezedStreakService returns only the streak days flagged as restored. Each test builds a Berlin
 * container pinned to 6 March 2024. When the database file is unreadable, both readers behave as
 * if it were empty.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/progress/FreezedStreakService.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/TodayCardRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "tests/extension/progress/ProgressTestSupport.h"

namespace wotd {
namespace {

using namespace std::chrono_literals;

progress_test::SharedContainer container() {
    return progress_test::SharedContainer("Europe/Berlin", "2024-03-06T14:37:12+01:00",
                                          2024y / std::chrono::March / 6);
}

TEST(TodayCardRepositoryTest, ReadsCardsInStoredOrderAndById) {
    auto shared = container();
    std::vector<TodayCardObject> cards(3);
    // The ids are stored out of numeric order, so reading them back in 30, 10, 20 shows stored
    // order, not id order.
    const std::int64_t ids[] = {30, 10, 20};
    for (int i = 0; i < 3; ++i) {
        cards[i].id = ids[i];
        cards[i].lemma = "word" + std::to_string(ids[i]);
    }
    shared.store(cards);

    std::vector<std::int64_t> read;
    for (const auto& c : TodayCardRepository::shared().cards()) read.push_back(c.id);
    EXPECT_EQ(read, (std::vector<std::int64_t>{30, 10, 20}));
    EXPECT_EQ(TodayCardRepository::shared().card(10)->lemma, "word10");
    EXPECT_FALSE(TodayCardRepository::shared().card(11));
}

TEST(FreezedStreakServiceTest, FreezedDaysAreTheRestoredStreakDays) {
    auto shared = container();
    std::vector<StreakObject> days(4);
    const char* keys[] = {"20240301", "20240302", "20240303", "20240304"};
    for (int i = 0; i < 4; ++i) {
        days[i].shortDate = keys[i];
        // Odd indices are flagged, so only 20240302 and 20240304 should come back as freezed days.
        days[i].isRestored = i % 2 == 1;
    }
    shared.store(days);
    const auto freezed = FreezedStreakService::shared().freezedDays();
    EXPECT_EQ(freezed, (std::vector<StreakModel>{{"20240302", false, true}, {"20240304", false, true}}));
}

TEST(DeclaredRepositoriesTest, AnUnreadableDatabaseCountsAsEmpty) {
    auto shared = container();
    // The database is replaced by bytes that are not a database, before either reader opens it.
    shared.corruptDatabase();
    EXPECT_TRUE(TodayCardRepository::shared().cards().empty());
    EXPECT_FALSE(TodayCardRepository::shared().card(1));
    EXPECT_TRUE(FreezedStreakService::shared().freezedDays().empty());
}

}  // namespace
}  // namespace wotd
