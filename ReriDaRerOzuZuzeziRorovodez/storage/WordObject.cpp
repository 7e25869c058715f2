#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordInCollectionObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<WordObject>& c) {
    using T = WordObject;
    c.property("lemma", &T::lemma, objectstore::PrimaryKey);
    c.property("audioFile", &T::audioFile);
    c.property("difficulty", &T::difficulty);
    c.property("likes", &T::likes);
    c.property("origin", &T::origin);
    c.property("transcription", &T::transcription);
    c.property("definitions", &T::definitions);
    c.linkingObjects("collections", &T::collections, "word");
}

}  // namespace

const objectstore::ClassDef<WordObject>& WordObject::schema() {
    static const objectstore::ClassDef<WordObject> def{"WordObject", declare};
    return def;
}

}  // namespace wotd
