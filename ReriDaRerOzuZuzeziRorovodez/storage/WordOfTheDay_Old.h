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
#include "platform/objectstore/RawEnum.h"

namespace wotd {

// An earlier form of the word of the day. No code reads it; it stays declared so that the shared file's
// schema matches the main application's.
struct WordOfTheDay_Old {
    objectstore::ObjectKey _key;
    std::string lemma;
    std::string shortDate;
    std::string definition;
    std::string vibe;
    std::string transcription;
    std::string audioUrl;
    std::optional<std::string> illustrationPath;
    std::string illustrationUrl;
    objectstore::RawEnum<PartOfSpeech> partOfSpeech{PartOfSpeech::none};
    std::int64_t likes = 0;
    std::string wordHash;
    objectstore::RawEnum<LikeState> likeState{LikeState::none};
    bool checked = false;
    bool isOpened = false;
    std::string openedShortDate;

    // In memory only, never stored.
    bool isFlipped = false;

    static const objectstore::ClassDef<WordOfTheDay_Old>& schema();

    friend bool operator==(const WordOfTheDay_Old& a, const WordOfTheDay_Old& b) {
        return isSameObject(a, b);
    }
};

// Combines lemma, shortDate, isOpened and wordHash, in this order.
std::size_t hashValue(const WordOfTheDay_Old& object);

}  // namespace wotd

template <>
struct std::hash<wotd::WordOfTheDay_Old> {
    std::size_t operator()(const wotd::WordOfTheDay_Old& object) const { return wotd::hashValue(object); }
};
