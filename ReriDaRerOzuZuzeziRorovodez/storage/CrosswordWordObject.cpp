#include "ReriDaRerOzuZuzeziRorovodez/storage/CrosswordWordObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<CrosswordWordObject>& c) {
    using T = CrosswordWordObject;
    c.property("key", &T::key, objectstore::PrimaryKey);
    c.property("id", &T::id);
    c.property("questions", &T::questions);
    c.property("word", &T::word);
    c.property("coordinates", &T::coordinates);
    c.property("index", &T::index);
    c.property("questionIndex", &T::questionIndex);
    c.property("direction", &T::direction);
    c.property("wordRevealed", &T::wordRevealed);
    c.property("letterRevealIndices", &T::letterRevealIndices);
}

}  // namespace

const objectstore::ClassDef<CrosswordWordObject>& CrosswordWordObject::schema() {
    static const objectstore::ClassDef<CrosswordWordObject> def{"CrosswordWordObject", declare};
    return def;
}

}  // namespace wotd
