#include "ReriDaRerOzuZuzeziRorovodez/storage/TodayCardObject.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectHasher.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<TodayCardObject>& c) {
    using T = TodayCardObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("definitionId", &T::definitionId);
    c.property("batchId", &T::batchId);
    c.property("definition", &T::definition);
    c.property("lemma", &T::lemma);
    c.property("audioUrl", &T::audioUrl);
    c.property("partOfSpeech", &T::partOfSpeech);
    c.property("cardData", &T::cardData);
    c.property("transcription", &T::transcription);
    c.property("lightImageUrl", &T::lightImageUrl);
    c.property("darkImageUrl", &T::darkImageUrl);
    c.property("typeOfCard", &T::typeOfCard);
    c.property("vibe", &T::vibe);
    c.property("showDate", &T::showDate);
    c.property("isSelected", &T::isSelected);
    c.property("likeState", &T::likeState);
    c.property("likeCount", &T::likeCount);
    c.property("isSyncLikeState", &T::isSyncLikeState);
}

}  // namespace

const objectstore::ClassDef<TodayCardObject>& TodayCardObject::schema() {
    static const objectstore::ClassDef<TodayCardObject> def{"TodayCardObject", declare};
    return def;
}

std::size_t hashValue(const TodayCardObject& object) {
    return ObjectHasher{}
        .combine(object.id)
        .combine(object.definition)
        .combine(object.batchId)
        .combine(object.lemma)
        .combine(object.lightImageUrl)
        .combine(object.darkImageUrl)
        .combine(object.partOfSpeech)
        .combine(object.typeOfCard)
        .combine(object.likeCount)
        .finalize();
}

}  // namespace wotd
