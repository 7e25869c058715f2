#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizIntObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<QuizIntObject>& c) {
    using T = QuizIntObject;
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

const objectstore::ClassDef<QuizIntObject>& QuizIntObject::schema() {
    static const objectstore::ClassDef<QuizIntObject> def{"QuizIntObject", declare};
    return def;
}

}  // namespace wotd
