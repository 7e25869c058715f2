#include "ReriDaRerOzuZuzeziRorovodez/storage/WordInCollectionObject.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<WordInCollectionObject>& c) {
    using T = WordInCollectionObject;
    c.property("addedDate", &T::addedDate);
    c.property("wordLemma", &T::wordLemma);
    c.property("collectionId", &T::collectionId);
    c.property("word", &T::word);
    c.linkingObjects("collections", &T::collections, "words");
}

}  // namespace

const objectstore::ClassDef<WordInCollectionObject>& WordInCollectionObject::schema() {
    static const objectstore::ClassDef<WordInCollectionObject> def{"WordInCollectionObject", declare};
    return def;
}

}  // namespace wotd
