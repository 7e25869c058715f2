#include "ReriDaRerOzuZuzeziRorovodez/views/AccessibilityLabels.h"

#include <array>
#include <chrono>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeyCache.h"

namespace wotd {

namespace {

// The weekday of a day key by name; empty for a text that is not a key.
std::string_view weekdayName(const std::string& shortDate) {
    static constexpr std::array<std::string_view, 7> names = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                              "Thursday", "Friday", "Saturday"};
    // Days from a known Sunday (2023-01-01) give the weekday in any zone: a key already names a local day.
    const auto days = DayKeyCache::daysBetween("20230101", shortDate);
    if (!days) return {};
    return names[static_cast<std::size_t>(((*days % 7) + 7) % 7)];
}

std::string_view spokenIndicator(DayIndicator indicator) {
    switch (indicator) {
        case DayIndicator::none:
            return "";
        case DayIndicator::beforeFirstStreak:
            return "before your first streak";
        case DayIndicator::today:
            return "today";
        case DayIndicator::streakDay:
            return "practised";
        case DayIndicator::savedStreak:
            return "restored";
        case DayIndicator::lost:
            return "missed";
        case DayIndicator::open:
            return "open";
    }
    return "";
}

// "lemma, spoken part of speech: meaning", leaving out what is empty.
std::string joinedLabel(std::string_view lemma, std::string_view spoken, std::string_view meaning) {
    std::string label(lemma);
    if (!spoken.empty()) label += (label.empty() ? "" : ", ") + std::string(spoken);
    if (!meaning.empty()) label += (label.empty() ? "" : ": ") + std::string(meaning);
    return label;
}

}  // namespace

std::string_view spokenPartOfSpeech(PartOfSpeech partOfSpeech) {
    switch (partOfSpeech) {
        case PartOfSpeech::none:
            return "";
        case PartOfSpeech::noun:
            return "noun";
        case PartOfSpeech::adjective:
            return "adjective";
        case PartOfSpeech::adverb:
            return "adverb";
        case PartOfSpeech::verb:
            return "verb";
        case PartOfSpeech::residual:
            return "residual";
        case PartOfSpeech::conjunction:
            return "conjunction";
        case PartOfSpeech::preposition:
            return "preposition";
        case PartOfSpeech::pronoun:
            return "pronoun";
        case PartOfSpeech::determiner:
            return "determiner";
        case PartOfSpeech::interjection:
            return "interjection";
        case PartOfSpeech::numeral:
            return "numeral";
        case PartOfSpeech::contraction:
            return "contraction";
        case PartOfSpeech::particle:
            return "particle";
        case PartOfSpeech::other:
            return "other";
        case PartOfSpeech::idiomatic:
            return "idiom";
    }
    return "";
}

std::string wordLabel(std::string_view lemma, PartOfSpeech partOfSpeech, std::string_view meaning) {
    return joinedLabel(lemma, spokenPartOfSpeech(partOfSpeech), meaning);
}

std::string wordLabel(std::string_view lemma, std::string_view partOfSpeech, std::string_view meaning) {
    std::string_view spoken = partOfSpeech;
    for (const PartOfSpeech p : allCases<PartOfSpeech>)
        if (p != PartOfSpeech::none && abbreviation(p) == partOfSpeech) spoken = spokenPartOfSpeech(p);
    return joinedLabel(lemma, spoken, meaning);
}

std::string streakLabel(std::int64_t days) {
    if (days <= 0) return "No streak yet";
    return std::to_string(days) + "-day streak";
}

std::string weekLabel(const std::vector<std::pair<std::string, DayIndicator>>& days) {
    std::string label = "This week";
    const char* separator = ": ";
    for (const auto& [shortDate, indicator] : days) {
        const auto name = weekdayName(shortDate);
        if (name.empty()) continue;
        label += separator + std::string(name);
        if (const auto mark = spokenIndicator(indicator); !mark.empty()) label += ", " + std::string(mark);
        separator = "; ";
    }
    return label;
}

}  // namespace wotd
