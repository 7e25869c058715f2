#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizObject.h"

namespace wotd {

const objectstore::ClassDef<QuizObject>& QuizObject::schema() {
    static const objectstore::ClassDef<QuizObject> def{"QuizObject", [](auto& c) {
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
                                                       }};
    return def;
}

}  // namespace wotd
