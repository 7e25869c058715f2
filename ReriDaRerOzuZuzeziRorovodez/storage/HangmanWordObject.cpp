#include "ReriDaRerOzuZuzeziRorovodez/storage/HangmanWordObject.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<HangmanWordObject>& c) {
    using T = HangmanWordObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("word", &T::word);
    c.property("hint", &T::hint);
    c.property("isStarted", &T::isStarted);
    c.property("spendLives", &T::spendLives);
    c.property("shortDate", &T::shortDate);
    c.property("isWon", &T::isWon);
    c.property("spendMilliseconds", &T::spendMilliseconds);
    c.property("finishDate", &T::finishDate);
    c.property("definitionId", &T::definitionId);
    c.property("definition", &T::definition);
}

}  // namespace

const objectstore::ClassDef<HangmanWordObject>& HangmanWordObject::schema() {
    static const objectstore::ClassDef<HangmanWordObject> def{"HangmanWordObject", declare};
    return def;
}

}  // namespace wotd
