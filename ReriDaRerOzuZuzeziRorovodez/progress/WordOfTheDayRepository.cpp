#include "ReriDaRerOzuZuzeziRorovodez/progress/WordOfTheDayRepository.h"

#include <algorithm>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/ResultsPaging.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "platform/foundation/Clock.h"
#include "platform/objectstore/Error.h"

namespace wotd {

namespace {

// Words the main application already stored for the coming days are skipped; a page this size covers
// them in one read.
constexpr std::size_t leadingPage = 16;

WidgetWord widgetWord(const WordOfTheDay& word, std::string imagePath) {
    WidgetWord out;
    out.lemma = word.lemma;
    out.meaning = word.definition;
    out.imagePath = std::move(imagePath);
    out.date = word.shortDate;
    out.partOfSpeech = word.partOfSpeech.value().value_or(PartOfSpeech::none);
    out.isPlaceholder = false;
    out.isOpened = word.isOpened;
    return out;
}

// The words of the most recent days up to `today`, newest first, at most `limit`.
std::vector<WordOfTheDay> recentWords(const std::string& today, std::size_t limit) {
    std::vector<WordOfTheDay> newestFirst;
    const auto db = SharedDatabaseManager::openDatabase();
    visitLeading(
        db.objects<WordOfTheDay>().sorted(&WordOfTheDay::shortDate, objectstore::SortOrder::descending),
        leadingPage, [&](const WordOfTheDay& w) {
            if (w.shortDate <= today) newestFirst.push_back(w);
            return newestFirst.size() < limit;
        });
    return newestFirst;
}

}  // namespace

WordOfTheDayRepository& WordOfTheDayRepository::shared() {
    static WordOfTheDayRepository instance;
    return instance;
}

WidgetWord WordOfTheDayRepository::fillerWord() {
    WidgetWord filler;
    filler.imagePath = std::string();
    filler.partOfSpeech = PartOfSpeech::adjective;
    return filler;
}

std::vector<WidgetWord> WordOfTheDayRepository::fetchWidgetWords() const {
    std::vector<WordOfTheDay> newestFirst;
    try {
        newestFirst = recentWords(shortDate(foundation::Clock::now()), widgetWordCount);
    } catch (const objectstore::Error&) {
        newestFirst.clear();
    }

    const bool complete = newestFirst.size() == widgetWordCount;
    std::vector<WidgetWord> words;
    words.reserve(widgetWordCount);
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
        words.push_back(
            widgetWord(*it, complete ? widgetImagePath(it->illustrationUrl) : it->illustrationUrl));
    while (words.size() < widgetWordCount) words.push_back(fillerWord());
    return words;
}

std::string widgetImagePath(std::string_view illustrationUrl) {
    std::string_view last;
    std::size_t start = 0;
    while (start <= illustrationUrl.size()) {
        std::size_t end = illustrationUrl.find('/', start);
        if (end == std::string_view::npos) end = illustrationUrl.size();
        if (end > start) last = illustrationUrl.substr(start, end - start);
        start = end + 1;
    }
    std::string out(illustrationUrl);
    if (last.empty()) return out;

    const std::string piece(last);
    constexpr std::string_view replacement = "widget";
    std::string replaced;
    replaced.reserve(out.size());
    std::size_t from = 0;
    for (std::size_t at = out.find(piece); at != std::string::npos; at = out.find(piece, from)) {
        replaced.append(out, from, at - from);
        replaced.append(replacement);
        from = at + piece.size();
    }
    replaced.append(out, from, std::string::npos);
    return replaced;
}

}  // namespace wotd
