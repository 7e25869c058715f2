#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/services/ApplicationService.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetWord.h"

namespace wotd {

// The word list of the word-of-the-day widget, read from the shared database. Holds no state; every call
// opens the database for the calling thread, so it may be used from any thread.
class WordOfTheDayRepository final : public ApplicationService {
  public:
    static constexpr std::size_t widgetWordCount = 5;

    // The process-wide instance, created on first use (thread-safe).
    static WordOfTheDayRepository& shared();

    // Always exactly five words: the stored words of the most recent days up to and including today (day
    // keys in the device zone; words stored for later days are never shown), oldest first, followed by
    // fillerWord() entries up to five. With five stored words every imagePath is
    // widgetImagePath(illustrationUrl); with one to four it is illustrationUrl as stored. A stored
    // part of speech that names no case reads as `none`.
    // A database that cannot be opened or read counts as an empty one: five filler words.
    std::vector<WidgetWord> fetchWidgetWords() const;

    // The entry that makes up the count: empty lemma, meaning, date and imagePath (present but empty), no
    // image, `adjective`, not a placeholder, not opened.
    static WidgetWord fillerWord();
};

// The address of a word's widget image: every occurrence, anywhere in the address, of the text of its last
// non-empty "/"-separated piece is replaced by "widget" ("images/42/large" gives "images/42/widget",
// "x/b/b" gives "x/widget/widget"). An address without a non-empty piece ("" or "///") comes back
// unchanged.
std::string widgetImagePath(std::string_view illustrationUrl);

}  // namespace wotd
