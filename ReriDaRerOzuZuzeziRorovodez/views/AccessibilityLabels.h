#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/PartOfSpeech.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/WordOfTheDayWidgetEntryView.h"

namespace wotd {

// What a screen reader says for the parts of the widgets: whole phrases rather than the abbreviations,
// letters and icons the pictures show. English, as the widgets' own texts are.

// The part of speech as a word ("adjective"); empty for none.
std::string_view spokenPartOfSpeech(PartOfSpeech partOfSpeech);

// "lemma, part of speech: meaning", leaving out what is empty.
std::string wordLabel(std::string_view lemma, PartOfSpeech partOfSpeech, std::string_view meaning);
// The same with the part of speech as stored ("adj."): a known abbreviation is spoken in full, any other
// text as it is.
std::string wordLabel(std::string_view lemma, std::string_view partOfSpeech, std::string_view meaning);

// "7-day streak", "1-day streak", "No streak yet".
std::string streakLabel(std::int64_t days);

// "This week: Monday, practised; Tuesday, today; …": each day by name with what its mark means.
std::string weekLabel(const std::vector<std::pair<std::string, DayIndicator>>& days);

}  // namespace wotd
