#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/LikeState.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/PartOfSpeech.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/Link.h"
#include "platform/objectstore/RawEnum.h"

namespace wotd {

struct WordOfTheDayQuizObject;

// The word of the day for one calendar day, keyed by its day key ("yyyyMMdd").
struct WordOfTheDay {
    objectstore::ObjectKey _key;
    std::string lemma;
    std::string shortDate;
    std::int64_t id = 0;
    std::int64_t wotDId = 0;
    std::string definition;
    std::string vibe;
    std::string transcription;
    std::string audioUrl;
    std::optional<std::string> illustrationPath;
    std::string illustrationUrl;
    std::int64_t definitionId = 0;
    objectstore::RawEnum<PartOfSpeech> partOfSpeech{PartOfSpeech::none};
    std::int64_t likes = 0;
    std::string wordHash;
    objectstore::Link<WordOfTheDayQuizObject> wotDQuiz;
    objectstore::RawEnum<LikeState> likeState{LikeState::none};
    bool isAvailable = false;
    bool isOpened = false;
    std::string openedShortDate;

    // In memory only: whether the card is shown flipped. Never stored, false on every read.
    bool isFlipped = false;

    static const objectstore::ClassDef<WordOfTheDay>& schema();

    friend bool operator==(const WordOfTheDay& a, const WordOfTheDay& b) { return isSameObject(a, b); }
};

// Combines lemma, shortDate, isOpened and wordHash, in this order.
std::size_t hashValue(const WordOfTheDay& object);

}  // namespace wotd

template <>
struct std::hash<wotd::WordOfTheDay> {
    std::size_t operator()(const wotd::WordOfTheDay& object) const { return wotd::hashValue(object); }
};
