#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay_Old.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectHasher.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<WordOfTheDay_Old>& c) {
    using T = WordOfTheDay_Old;
    c.property("lemma", &T::lemma, objectstore::Indexed);
    c.property("shortDate", &T::shortDate, objectstore::PrimaryKey);
    c.property("definition", &T::definition);
    c.property("vibe", &T::vibe);
    c.property("transcription", &T::transcription);
    c.property("audioUrl", &T::audioUrl);
    c.property("illustrationPath", &T::illustrationPath);
    c.property("illustrationUrl", &T::illustrationUrl);
    c.property("partOfSpeech", &T::partOfSpeech);
    c.property("likes", &T::likes);
    c.property("wordHash", &T::wordHash);
    c.property("likeState", &T::likeState);
    c.property("checked", &T::checked);
    c.property("isOpened", &T::isOpened);
    c.property("openedShortDate", &T::openedShortDate);
}

}  // namespace

const objectstore::ClassDef<WordOfTheDay_Old>& WordOfTheDay_Old::schema() {
    static const objectstore::ClassDef<WordOfTheDay_Old> def{"WordOfTheDay_Old", declare};
    return def;
}

std::size_t hashValue(const WordOfTheDay_Old& object) {
    return ObjectHasher{}
        .combine(object.lemma)
        .combine(object.shortDate)
        .combine(object.isOpened)
        .combine(object.wordHash)
        .finalize();
}

}  // namespace wotd
