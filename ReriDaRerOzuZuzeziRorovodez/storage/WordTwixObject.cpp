#include "ReriDaRerOzuZuzeziRorovodez/storage/WordTwixObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<WordTwixObject>& c) {
    using T = WordTwixObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("words", &T::words);
    c.property("isStarted", &T::isStarted);
    c.property("spendLives", &T::spendLives);
    c.property("shortDate", &T::shortDate);
    c.property("isWon", &T::isWon);
    c.property("spendMilliseconds", &T::spendMilliseconds);
    c.property("finishDate", &T::finishDate);
    c.property("isSynced", &T::isSynced);
    c.property("isPremium", &T::isPremium);
    c.property("guessedWords", &T::guessedWords);
    c.property("hints", &T::hints);
}

}  // namespace

const objectstore::ClassDef<WordTwixObject>& WordTwixObject::schema() {
    static const objectstore::ClassDef<WordTwixObject> def{"WordTwixObject", declare};
    return def;
}

}  // namespace wotd
