/*
 * Checks that the word-of-the-day widget provider puts the same stored data into its placeholder,
 * snapshot and timeline answers, and that it falls back cleanly when storage is broken. Each test
 * fills the fixture's fresh shared database through store, then calls ask, which runs all three
 * provider entry points once. The table-driven tests call TearDown and SetUp between cases, so
 * each case starts with an empty root and the pinned clock again. The pinned time, 14:37:12 Berlin
 * time on 6 March 2024, sets both "today" and the next-hour reload checked below.
 */
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayProvider.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <optional>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/progress/WordOfTheDayRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "tests/extension/widgets/WidgetTestSupport.h"

namespace wotd {
namespace {

using widget_test::instant;

// The fixture's clock: Wednesday 6 March 2024, 14:37:12 in Berlin.
constexpr const char* today = "20240306";

// Puts the day into the lemma, definition and image path, so an entry's order can be read back
// from lemmas alone; for example, "20240305" gives the lemma "lemma-20240305".
WordOfTheDay word(const std::string& day) {
    WordOfTheDay w;
    w.shortDate = day;
    w.lemma = "lemma-" + day;
    w.definition = "meaning of " + day;
    w.illustrationUrl = "images/" + day + "/large";
    w.partOfSpeech = PartOfSpeech::noun;
    return w;
}

// Holds the three answers from one ask call; the timeline also carries the reload policy that the
// tests compare.
struct Answers {
    WotDEntry placeholder;
    WotDEntry snapshot;
    widgethost::Timeline<WotDEntry> timeline;
};

// Both completions must have run exactly once by the time the calls return. A completion that runs
// later, or runs twice, leaves a counter at 0 or 2 and fails the test.
Answers ask(const ConfigurationIntent& intent = {}) {
    const WordOfTheDayProvider provider;
    Answers out;
    int snapshots = 0, timelines = 0;
    out.placeholder = provider.placeholder({});
    provider.getSnapshot(intent, {}, [&](WotDEntry e) {
        ++snapshots;
        out.snapshot = std::move(e);
    });
    provider.getTimeline(intent, {}, [&](widgethost::Timeline<WotDEntry> t) {
        ++timelines;
        out.timeline = std::move(t);
    });
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(timelines, 1);
    return out;
}

// Keeps entry order; filler slots come back as empty strings, which is what the "" entries in the
// expected tables stand for.
std::vector<std::string> lemmas(const WotDEntry& entry) {
    std::vector<std::string> out;
    for (const auto& w : entry.words) out.push_back(w.lemma);
    return out;
}

class WordOfTheDayProviderTest : public widget_test::WidgetTest {};

TEST_F(WordOfTheDayProviderTest, WordsAreMostRecentFirstWithFillersInFront) {
    struct Case {
        const char* name;
        std::vector<std::string> stored;
        std::vector<std::string> expected;  // lemmas in entry order, "" for a filler
    };
    // Every answer has five slots: missing words become fillers at the front, and the stored words
    // follow newest first. The third case tests both limits: the future day 20240307 is left out,
    // and 20240301, the sixth-newest, falls off the end.
    const std::vector<Case> cases = {
        {"nothing stored", {}, {"", "", "", "", ""}},
        {"three days up to today",
         {"20240304", "20240305", today},
         {"", "", "lemma-20240306", "lemma-20240305", "lemma-20240304"}},
        {"six days and a future one",
         {"20240301", "20240302", "20240303", "20240304", "20240305", today, "20240307"},
         {"lemma-20240306", "lemma-20240305", "lemma-20240304", "lemma-20240303", "lemma-20240302"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Releases the previous world before a new one is made, so one case's stored words never
        // reach the next; on the first pass it replaces the world the fixture already set up.
        TearDown();
        SetUp();
        std::vector<WordOfTheDay> words;
        for (const auto& day : c.stored) words.push_back(word(day));
        store(words);

        const Answers answers = ask();
        for (const WotDEntry* entry :
             {&answers.placeholder, &answers.snapshot, &answers.timeline.entries.at(0)}) {
            EXPECT_EQ(lemmas(*entry), c.expected);
            // Even the placeholder answer must carry real words, so no slot in any answer may be
            // flagged isPlaceholder.
            for (const auto& w : entry->words) EXPECT_FALSE(w.isPlaceholder);
        }
    }
}

TEST_F(WordOfTheDayProviderTest, FixedTextsAndLinksAreTheSameInEveryAnswer) {
    store(word(today));
    const Answers answers = ask();
    for (const WotDEntry* entry :
         {&answers.placeholder, &answers.snapshot, &answers.timeline.entries.at(0)}) {
        // Compared byte for byte, so the typographic apostrophe in the title must match the exact
        // escaped bytes.
        EXPECT_EQ(entry->reservedTitle, "Reveal today\xE2\x80\x99s word");
        EXPECT_EQ(entry->reservedSubtitle, "Protect your streak");
        EXPECT_EQ(entry->cardFeedUrl, (std::vector<std::string>{"widget:///card1", "widget:///card2",
                                                                "widget:///card3", "widget:///card4"}));
    }
}

// The reload comes at the next full hour strictly after now. At exactly 15:00:00 it is 16:00, and
// 23:59:59 rolls into the next day. The last case is the second pass through Berlin's repeated
// hour, at +01:00, whose next full hour is 03:00+01:00.
TEST_F(WordOfTheDayProviderTest, TimelineHoldsOneEntryDatedAtTheRequestAndReloadsAtTheNextFullHour) {
    const struct {
        const char* now;
        const char* reload;
    } cases[] = {
        {"2024-03-06T14:37:12+01:00", "2024-03-06T15:00:00+01:00"},
        {"2024-03-06T23:59:59+01:00", "2024-03-07T00:00:00+01:00"},
        {"2024-03-06T15:00:00+01:00", "2024-03-06T16:00:00+01:00"},
        {"2024-10-27T02:30:00+01:00", "2024-10-27T03:00:00+01:00"},  // second pass of Berlin's repeated hour
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        setNow(c.now);
        const Answers answers = ask();
        ASSERT_EQ(answers.timeline.entries.size(), 1u);
        // The entry is dated at the request instant itself, not at the start of the hour, and the
        // placeholder and snapshot use that same instant.
        EXPECT_EQ(answers.timeline.entries[0].date, instant(c.now));
        EXPECT_EQ(answers.timeline.policy, widgethost::TimelineReloadPolicy::after(instant(c.reload)));
        EXPECT_EQ(answers.placeholder.date, instant(c.now));
        EXPECT_EQ(answers.snapshot.date, instant(c.now));
    }
}

TEST_F(WordOfTheDayProviderTest, PlaceholderShowsTheStoredDataLikeASnapshot) {
    std::vector<WordOfTheDay> words{word("20240305"), word(today)};
    // With two stored words the entry is three fillers, then today, then 5 March, so the opened
    // flag must appear at index 3.
    words.back().isOpened = true;
    store(words);
    // Three consecutive streak days ending today give the count of 3 checked below.
    std::vector<StreakObject> streaks(3);
    streaks[0].shortDate = "20240304";
    streaks[1].shortDate = "20240305";
    streaks[2].shortDate = today;
    store(streaks);

    const Answers answers = ask();
    const WotDEntry& p = answers.placeholder;
    const WotDEntry& s = answers.snapshot;
    EXPECT_EQ(lemmas(p), lemmas(s));
    EXPECT_EQ(p.words, s.words);
    EXPECT_EQ(lemmas(p), (std::vector<std::string>{"", "", "", "lemma-20240306", "lemma-20240305"}));
    EXPECT_TRUE(p.words[3].isOpened);
    EXPECT_EQ(p.userStreakCount, 3);
    EXPECT_EQ(s.userStreakCount, 3);
    EXPECT_EQ(p.hint, s.hint);
    // The grid is the week that contains today, Sunday 3 March to Saturday 9 March. The streaks on
    // 4, 5 and 6 March land at indexes 1 to 3, and the rest of the week stays empty.
    ASSERT_EQ(p.streakGrid.size(), 7u);
    ASSERT_EQ(s.streakGrid.size(), 7u);
    EXPECT_EQ(p.streakGrid.front().shortDate, "20240303");  // Sunday
    EXPECT_EQ(p.streakGrid.back().shortDate, "20240309");   // Saturday
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(p.streakGrid[i].shortDate);
        EXPECT_EQ(p.streakGrid[i].shortDate, s.streakGrid[i].shortDate);
        EXPECT_EQ(p.streakGrid[i].streak.has_value(), i >= 1 && i <= 3);
    }
}

// The hint has no next stage here, only the current one.
TEST_F(WordOfTheDayProviderTest, HintCurrentIsNeverAbsent) {
    // No progress streaks: the repository reports no stage, the entry shows `second`.
    EXPECT_EQ(ask().timeline.entries.at(0).hint, (WotDEntry::Hint{ProgressStreakType::second, std::nullopt}));

    // Five days of the active session: the first stage (four days) is complete, the user works on `third`.
    ProgressStreakObject session;
    session.type = "second";
    session.sessionId = foundation::UUID::random();
    session.isActive = true;
    session.createdDate = "20240302";
    // The update days run from 2 March through today. Streak objects for the same five days are
    // stored next, so the streak days and the session days match.
    session.updateShortDates = {"20240302", "20240303", "20240304", "20240305", today};
    store(session);
    std::vector<StreakObject> streaks(5);
    for (int i = 0; i < 5; ++i) streaks[i].shortDate = session.updateShortDates[i];
    store(streaks);
    EXPECT_EQ(ask().timeline.entries.at(0).hint.current, ProgressStreakType::third);
}

// Each way of breaking storage must give five filler words, a streak count of 0, the `second`
// hint, an empty grid and still four card links. The reload stays at 15:00, one full hour after
// the pinned 14:37:12.
TEST_F(WordOfTheDayProviderTest, StorageFailuresGiveTheFallbacks) {
    struct Case {
        const char* name;
        void (*breakIt)(WordOfTheDayProviderTest&);
    };
    const Case cases[] = {
        {"garbage bytes instead of a database", [](WordOfTheDayProviderTest& t) { t.corruptDatabase(); }},
        {"a database from a newer version", [](WordOfTheDayProviderTest& t) { t.writeFutureDatabase(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both break functions write to the same database file, so each case needs a fresh root to
        // test one kind of damage alone.
        TearDown();
        SetUp();
        c.breakIt(*this);
        const Answers answers = ask();
        for (const WotDEntry* entry :
             {&answers.placeholder, &answers.snapshot, &answers.timeline.entries.at(0)}) {
            EXPECT_EQ(entry->words, std::vector<WidgetWord>(5, WordOfTheDayRepository::fillerWord()));
            EXPECT_EQ(entry->userStreakCount, 0);
            EXPECT_EQ(entry->hint, (WotDEntry::Hint{ProgressStreakType::second, std::nullopt}));
            for (const auto& cell : entry->streakGrid) EXPECT_FALSE(cell.streak) << cell.shortDate;
            EXPECT_EQ(entry->cardFeedUrl.size(), 4u);
        }
        EXPECT_EQ(answers.timeline.policy,
                  widgethost::TimelineReloadPolicy::after(instant("2024-03-06T15:00:00+01:00")));
    }
}

}  // namespace
}  // namespace wotd
