#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/foundation/Date.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

// One game of the word-guessing game (words to find, words guessed, hints taken), keyed by number.
struct WordTwixObject {
    objectstore::ObjectKey _key;
    std::int64_t id = 0;
    std::vector<std::string> words;
    bool isStarted = false;
    std::optional<std::int64_t> spendLives;
    std::optional<std::string> shortDate;
    std::optional<bool> isWon;
    std::optional<std::int64_t> spendMilliseconds;
    std::optional<foundation::Date> finishDate;
    bool isSynced = false;
    std::optional<bool> isPremium;
    std::vector<std::string> guessedWords;
    std::vector<std::string> hints;

    static const objectstore::ClassDef<WordTwixObject>& schema();

    friend bool operator==(const WordTwixObject& a, const WordTwixObject& b) { return isSameObject(a, b); }
};

}  // namespace wotd
