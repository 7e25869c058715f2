#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDayQuizObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<WordOfTheDayQuizObject>& c) {
    using T = WordOfTheDayQuizObject;
    c.property("id", &T::id);
    c.property("type", &T::type);
    c.property("lemma", &T::lemma);
    c.property("question", &T::question);
    c.property("correctAnswer", &T::correctAnswer);
    c.property("userAnswer", &T::userAnswer);
    c.property("answers", &T::answers);
}

}  // namespace

const objectstore::ClassDef<WordOfTheDayQuizObject>& WordOfTheDayQuizObject::schema() {
    static const objectstore::ClassDef<WordOfTheDayQuizObject> def{"WordOfTheDayQuizObject", declare};
    return def;
}

}  // namespace wotd
