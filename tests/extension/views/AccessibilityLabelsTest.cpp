/*
 * Checks the spoken labels built for the widget: a word's lemma, part of speech and meaning, a day
 * streak, and the state of each day in a week.
 */
#include "ReriDaRerOzuZuzeziRorovodez/views/AccessibilityLabels.h"

#include <gtest/gtest.h>

namespace wotd {
namespace {

TEST(AccessibilityLabels, WordsAreSpokenInFull) {
    // The part of speech is given as an abbreviation. Known ones are spoken in full ("adj."
    // becomes "adjective"). An unknown one such as "zz." is kept as stored. An empty one drops
    // both the part and its comma, giving "lemma: meaning".
    const struct {
        std::string lemma;
        std::string partOfSpeech;  // as stored
        std::string meaning;
        std::string expected;
    } cases[] = {
        {"halcyon", "adj.", "calm and peaceful", "halcyon, adjective: calm and peaceful"},
        {"amble", "v.", "to walk slowly", "amble, verb: to walk slowly"},
        {"shucks!", "", "what’s today’s word?", "shucks!: what’s today’s word?"},
        {"x", "zz.", "unknown abbreviation", "x, zz.: unknown abbreviation"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(wordLabel(c.lemma, c.partOfSpeech, c.meaning), c.expected);
    EXPECT_EQ(wordLabel("gleam", PartOfSpeech::noun, "a faint shine"), "gleam, noun: a faint shine");
    EXPECT_EQ(wordLabel("gleam", PartOfSpeech::none, "a faint shine"), "gleam: a faint shine");
}

TEST(AccessibilityLabels, StreaksAndWeeks) {
    // Zero has its own wording. One and more share the "N-day streak" form, with no plural change.
    EXPECT_EQ(streakLabel(0), "No streak yet");
    EXPECT_EQ(streakLabel(1), "1-day streak");
    EXPECT_EQ(streakLabel(13), "13-day streak");
    // The entry whose key is not a date is left out of the sentence entirely. A day marked
    // DayIndicator::none is spoken as the weekday alone, with no state after it.
    EXPECT_EQ(
        weekLabel({{"20240303", DayIndicator::streakDay},
                   {"20240304", DayIndicator::savedStreak},
                   {"20240305", DayIndicator::lost},
                   {"20240306", DayIndicator::today},
                   {"20240307", DayIndicator::open},
                   {"not a key", DayIndicator::open},
                   {"20240309", DayIndicator::none}}),
        "This week: Sunday, practised; Monday, restored; Tuesday, missed; Wednesday, today; Thursday, open; "
        "Saturday");
}

}  // namespace
}  // namespace wotd
