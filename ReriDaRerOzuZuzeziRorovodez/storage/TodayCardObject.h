#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/LikeState.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/PartOfSpeech.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/TypeOfCard.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/RawEnum.h"

namespace wotd {

// One card of the today feed, keyed by number.
struct TodayCardObject {
    objectstore::ObjectKey _key;
    std::int64_t id = 0;
    std::int64_t definitionId = 0;
    foundation::UUID batchId;
    std::string definition;
    std::string lemma;
    std::string audioUrl;
    objectstore::RawEnum<PartOfSpeech> partOfSpeech{PartOfSpeech::none};
    std::optional<std::string> cardData;
    std::string transcription;
    std::optional<std::string> lightImageUrl;
    std::optional<std::string> darkImageUrl;
    objectstore::RawEnum<TypeOfCard> typeOfCard{TypeOfCard::dictionary};
    std::optional<std::string> vibe;
    std::optional<std::string> showDate;
    bool isSelected = false;
    objectstore::RawEnum<LikeState> likeState{LikeState::unkown};
    std::int64_t likeCount = 0;
    bool isSyncLikeState = false;

    static const objectstore::ClassDef<TodayCardObject>& schema();

    friend bool operator==(const TodayCardObject& a, const TodayCardObject& b) { return isSameObject(a, b); }
};

// Combines id, definition, batchId, lemma, lightImageUrl, darkImageUrl, partOfSpeech, typeOfCard and
// likeCount, in this order.
std::size_t hashValue(const TodayCardObject& object);

}  // namespace wotd

template <>
struct std::hash<wotd::TodayCardObject> {
    std::size_t operator()(const wotd::TodayCardObject& object) const { return wotd::hashValue(object); }
};
