/*
 * Checks how the word-of-the-day repository turns stored WordOfTheDay records into the five
 * WidgetWord entries a widget shows. Each test seeds a Berlin-pinned shared container, calls
 * fetchWidgetWords and checks every entry. The expected shape is up to five stored words dated
 * today or earlier, oldest first, padded to five with fillerWord(). The image path rule is tested
 * directly through widgetImagePath, and through the full-five cases, where each illustration URL
 * is expected back in its widget form.
 */
#include "ReriDaRerOzuZuzeziRorovodez/progress/WordOfTheDayRepository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "tests/extension/progress/ProgressTestSupport.h"

namespace wotd {
namespace {

using namespace std::chrono_literals;
using progress_test::SharedContainer;

// Wednesday 6 March 2024, 14:37:12 in Berlin.
constexpr std::chrono::sys_days march6 = 2024y / std::chrono::March / 6;

SharedContainer berlinAfternoon() {
    return SharedContainer("Europe/Berlin", "2024-03-06T14:37:12+01:00", march6);
}

// The texts come from the day, so each result entry can be traced to its record. The tests never
// expect illustrationPath back in a result.
WordOfTheDay storedWord(const std::string& day, std::string illustrationUrl) {
    WordOfTheDay w;
    w.shortDate = day;
    w.lemma = "lemma-" + day;
    w.definition = "meaning of " + day;
    w.illustrationUrl = std::move(illustrationUrl);
    w.illustrationPath = "ignored/" + day;
    w.partOfSpeech = PartOfSpeech::noun;
    return w;
}

struct SelectionCase {
    const char* name;
    std::vector<int> storedDays;    // offsets from today, stored in this order
    std::vector<int> expectedDays;  // offsets of the word entries, in result order
};

TEST(WordOfTheDayRepositoryTest, SelectsTheMostRecentWordsUpToTodayOldestFirstThenFillers) {
    // In the first case, the newest five days not after today are -4 to 0, returned oldest first;
    // days 1 and 2 are future and dropped.
    const SelectionCase cases[] = {
        {"ten past and two future days",
         {-10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2},
         {-4, -3, -2, -1, 0}},
        {"stored newest first", {2, 1, 0, -1, -2, -3, -4, -5}, {-4, -3, -2, -1, 0}},
        {"three days, newest today", {-2, -1, 0}, {-2, -1, 0}},
        {"gaps between stored days", {-30, -20, -12, -7, -3, -1, 0}, {-12, -7, -3, -1, 0}},
        {"no word today", {-6, -5, -3, -2, -1}, {-6, -5, -3, -2, -1}},
        {"only future words", {1, 2, 3}, {}},
        {"nothing stored", {}, {}},
        {"one word far back", {-400}, {-400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = berlinAfternoon();
        std::vector<WordOfTheDay> words;
        for (int d : c.storedDays)
            words.push_back(storedWord(container.day(d), "images/" + container.day(d) + "/large"));
        container.store(words);

        const auto result = WordOfTheDayRepository::shared().fetchWidgetWords();

        ASSERT_EQ(result.size(), 5u);
        // The image path is expected to be rewritten only when five words are found:
        // "images/<day>/large" becomes "images/<day>/widget". With fewer words, the stored URL
        // comes back unchanged.
        const bool five = c.expectedDays.size() == 5;
        for (std::size_t i = 0; i < c.expectedDays.size(); ++i) {
            const std::string day = container.day(c.expectedDays[i]);
            SCOPED_TRACE("entry " + std::to_string(i) + " expected " + day);
            EXPECT_EQ(result[i].date, day);
            EXPECT_EQ(result[i].lemma, "lemma-" + day);
            EXPECT_EQ(result[i].meaning, "meaning of " + day);
            EXPECT_EQ(result[i].imagePath, five ? "images/" + day + "/widget" : "images/" + day + "/large");
            EXPECT_FALSE(result[i].image);
            EXPECT_EQ(result[i].partOfSpeech, PartOfSpeech::noun);
            EXPECT_FALSE(result[i].isPlaceholder);
        }
        // Every position past the words found must equal the filler under the type's own equality.
        for (std::size_t i = c.expectedDays.size(); i < 5; ++i) {
            SCOPED_TRACE("filler " + std::to_string(i));
            EXPECT_EQ(result[i], WordOfTheDayRepository::fillerWord());
        }
    }
}

TEST(WordOfTheDayRepositoryTest, FillerWordHasEmptyTextsAndAnEmptyImagePath) {
    const WidgetWord filler = WordOfTheDayRepository::fillerWord();
    EXPECT_EQ(filler.lemma, "");
    EXPECT_EQ(filler.meaning, "");
    EXPECT_EQ(filler.date, "");
    // The filler's imagePath must be present and empty, not absent.
    ASSERT_TRUE(filler.imagePath);
    EXPECT_EQ(*filler.imagePath, "");
    EXPECT_FALSE(filler.image);
    EXPECT_EQ(filler.partOfSpeech, PartOfSpeech::adjective);
    EXPECT_FALSE(filler.isPlaceholder);
    EXPECT_FALSE(filler.isOpened);
}

TEST(WordOfTheDayRepositoryTest, FiveWordsGetTheWidgetImagePathOfEachIllustration) {
    auto container = berlinAfternoon();
    // Pairs of stored URL and expected widget path. The last path piece is replaced everywhere it
    // occurs, so x/b/b becomes x/widget/widget; an empty URL or one of only slashes has no piece
    // and comes back unchanged.
    const std::vector<std::pair<std::string, std::string>> urls = {
        {"images/42/large", "images/42/widget"},
        {"x/b/b", "x/widget/widget"},
        {"https://cdn.example.com/w/halcyon.png", "https://cdn.example.com/w/widget"},
        {"", ""},
        {"///", "///"},
    };
    std::vector<WordOfTheDay> words;
    // i - 4 gives the five days -4 to 0, so all five are returned and the rewrite applies to each.
    for (int i = 0; i < 5; ++i) words.push_back(storedWord(container.day(i - 4), urls[i].first));
    container.store(words);

    const auto result = WordOfTheDayRepository::shared().fetchWidgetWords();
    ASSERT_EQ(result.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(urls[i].first);
        EXPECT_EQ(result[i].imagePath, urls[i].second);
    }
}

TEST(WordOfTheDayRepositoryTest, CopiesOpenedStateAndReadsAnUnknownPartOfSpeechAsNone) {
    auto container = berlinAfternoon();
    auto opened = storedWord(container.day(0), "a/b");
    opened.isOpened = true;
    opened.partOfSpeech = PartOfSpeech::verb;
    auto unknown = storedWord(container.day(-1), "a/c");
    unknown.partOfSpeech = objectstore::RawEnum<PartOfSpeech>::fromRaw(99);
    // The words are stored newest first to show that results are ordered by day. A raw
    // part-of-speech value with no matching enumerator is expected to read as none.
    container.store(std::vector{unknown, opened});

    const auto result = WordOfTheDayRepository::shared().fetchWidgetWords();
    ASSERT_EQ(result.size(), 5u);
    EXPECT_EQ(result[0].date, container.day(-1));
    EXPECT_EQ(result[0].partOfSpeech, PartOfSpeech::none);
    EXPECT_FALSE(result[0].isOpened);
    EXPECT_EQ(result[1].date, container.day(0));
    EXPECT_EQ(result[1].partOfSpeech, PartOfSpeech::verb);
    EXPECT_TRUE(result[1].isOpened);
    for (const auto& w : result) EXPECT_FALSE(w.isPlaceholder);
}

TEST(WordOfTheDayRepositoryTest, TodayFollowsTheDeviceZone) {
    // 23:30 UTC on 5 March is already 6 March in Berlin: the word of the 6th is today's.
    SharedContainer container("Europe/Berlin", "2024-03-05T23:30:00Z", march6);
    // In Berlin, 20240307 is tomorrow, so it is left out and the third entry is a filler with an
    // empty date.
    container.store(std::vector{storedWord("20240305", "a/b"), storedWord("20240306", "a/c"),
                                storedWord("20240307", "a/d")});
    const auto result = WordOfTheDayRepository::shared().fetchWidgetWords();
    EXPECT_EQ(result[0].date, "20240305");
    EXPECT_EQ(result[1].date, "20240306");
    EXPECT_EQ(result[2].date, "");
}

TEST(WordOfTheDayRepositoryTest, AnUnreadableDatabaseGivesFiveFillers) {
    auto container = berlinAfternoon();
    container.corruptDatabase();
    const auto result = WordOfTheDayRepository::shared().fetchWidgetWords();
    ASSERT_EQ(result.size(), 5u);
    // An unreadable file gives five fillers rather than an error.
    for (const auto& w : result) EXPECT_EQ(w, WordOfTheDayRepository::fillerWord());
}

TEST(WidgetImagePathTest, ReplacesEveryOccurrenceOfTheLastPiece) {
    // The rewrite covers the last non-empty piece: "a/b/" keeps its trailing slash. In
    // "images/aa/a" the last piece is "a", and each of its four occurrences, including those
    // inside "images" and "aa", becomes "widget".
    const std::pair<const char*, const char*> cases[] = {
        {"images/42/large", "images/42/widget"},
        {"x/b/b", "x/widget/widget"},
        {"large", "widget"},
        {"a/b/", "a/widget/"},
        {"images/aa/a", "imwidgetges/widgetwidget/widget"},
        {"/only", "/widget"},
        {"", ""},
        {"///", "///"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(widgetImagePath(input), expected) << "input: " << input;
}

}  // namespace
}  // namespace wotd
