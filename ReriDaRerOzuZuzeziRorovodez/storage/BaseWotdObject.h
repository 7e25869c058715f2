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

// Another earlier form of a word-of-the-day record, keyed by number. No code reads it; it stays declared
// so that the shared file's schema matches the main application's.
struct BaseWotdObject {
    objectstore::ObjectKey _key;
    std::int64_t id = 0;
    std::string lemma;
    bool isOpened = false;
    std::string illustrationUrl;
    std::string definition;
    std::string vibe;
    std::string transcription;
    std::string audioUrl;
    std::optional<std::string> illustrationPath;
    objectstore::RawEnum<PartOfSpeech> partOfSpeech{PartOfSpeech::none};
    std::int64_t likes = 0;
    std::string wordHash;
    objectstore::RawEnum<LikeState> likeState{LikeState::none};

    static const objectstore::ClassDef<BaseWotdObject>& schema();

    friend bool operator==(const BaseWotdObject& a, const BaseWotdObject& b) { return isSameObject(a, b); }
};

// Combines id, lemma, isOpened and illustrationUrl, in this order.
std::size_t hashValue(const BaseWotdObject& object);

}  // namespace wotd

template <>
struct std::hash<wotd::BaseWotdObject> {
    std::size_t operator()(const wotd::BaseWotdObject& object) const { return wotd::hashValue(object); }
};
