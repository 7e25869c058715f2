#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectHasher.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDayQuizObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<WordOfTheDay>& c) {
    using T = WordOfTheDay;
    c.property("lemma", &T::lemma, objectstore::Indexed);
    c.property("shortDate", &T::shortDate, objectstore::PrimaryKey);
    c.property("id", &T::id);
    c.property("wotDId", &T::wotDId);
    c.property("definition", &T::definition);
    c.property("vibe", &T::vibe);
    c.property("transcription", &T::transcription);
    c.property("audioUrl", &T::audioUrl);
    c.property("illustrationPath", &T::illustrationPath);
    c.property("illustrationUrl", &T::illustrationUrl);
    c.property("definitionId", &T::definitionId);
    c.property("partOfSpeech", &T::partOfSpeech);
    c.property("likes", &T::likes);
    c.property("wordHash", &T::wordHash);
    c.property("wotDQuiz", &T::wotDQuiz);
    c.property("likeState", &T::likeState);
    c.property("isAvailable", &T::isAvailable);
    c.property("isOpened", &T::isOpened);
    c.property("openedShortDate", &T::openedShortDate);
}

}  // namespace

const objectstore::ClassDef<WordOfTheDay>& WordOfTheDay::schema() {
    static const objectstore::ClassDef<WordOfTheDay> def{"WordOfTheDay", declare};
    return def;
}

std::size_t hashValue(const WordOfTheDay& object) {
    return ObjectHasher{}
        .combine(object.lemma)
        .combine(object.shortDate)
        .combine(object.isOpened)
        .combine(object.wordHash)
        .finalize();
}

}  // namespace wotd
