#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<QuizObject>& c) {
    using T = QuizObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("shortDate", &T::shortDate);
    c.property("questions", &T::questions);
    c.property("seconds", &T::seconds);
    c.property("maxSeconds", &T::maxSeconds);
    c.property("lives", &T::lives);
    c.property("maxLives", &T::maxLives);
    c.property("type", &T::type);
    c.property("isStarted", &T::isStarted);
}

}  // namespace

const objectstore::ClassDef<QuizObject>& QuizObject::schema() {
    static const objectstore::ClassDef<QuizObject> def{"QuizObject", declare};
    return def;
}

}  // namespace wotd
