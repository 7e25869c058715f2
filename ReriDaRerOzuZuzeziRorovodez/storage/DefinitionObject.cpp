#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<DefinitionObject>& c) {
    using T = DefinitionObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("definition", &T::definition);
    c.property("example", &T::example);
    c.property("partOfSpeech", &T::partOfSpeech);
    c.property("wordLemma", &T::wordLemma);
    c.linkingObjects("word", &T::word, "definitions");
}

}  // namespace

const objectstore::ClassDef<DefinitionObject>& DefinitionObject::schema() {
    static const objectstore::ClassDef<DefinitionObject> def{"DefinitionObject", declare};
    return def;
}

}  // namespace wotd
