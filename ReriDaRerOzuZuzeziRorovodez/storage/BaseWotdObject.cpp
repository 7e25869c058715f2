#include "ReriDaRerOzuZuzeziRorovodez/storage/BaseWotdObject.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectHasher.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<BaseWotdObject>& c) {
    using T = BaseWotdObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("lemma", &T::lemma);
    c.property("isOpened", &T::isOpened);
    c.property("illustrationUrl", &T::illustrationUrl);
    c.property("definition", &T::definition);
    c.property("vibe", &T::vibe);
    c.property("transcription", &T::transcription);
    c.property("audioUrl", &T::audioUrl);
    c.property("illustrationPath", &T::illustrationPath);
    c.property("partOfSpeech", &T::partOfSpeech);
    c.property("likes", &T::likes);
    c.property("wordHash", &T::wordHash);
    c.property("likeState", &T::likeState);
}

}  // namespace

const objectstore::ClassDef<BaseWotdObject>& BaseWotdObject::schema() {
    static const objectstore::ClassDef<BaseWotdObject> def{"BaseWotdObject", declare};
    return def;
}

std::size_t hashValue(const BaseWotdObject& object) {
    return ObjectHasher{}
        .combine(object.id)
        .combine(object.lemma)
        .combine(object.isOpened)
        .combine(object.illustrationUrl)
        .finalize();
}

}  // namespace wotd
