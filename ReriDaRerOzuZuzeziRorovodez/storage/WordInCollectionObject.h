#pragma once

#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/Link.h"

namespace wotd {

struct CollectionObject;
struct WordObject;

// One membership of a word in a collection. No primary key.
struct WordInCollectionObject {
    objectstore::ObjectKey _key;
    foundation::Date addedDate;
    std::string wordLemma;
    foundation::UUID collectionId;
    objectstore::Link<WordObject> word;
    // The CollectionObject objects whose `words` list holds this membership; computed, never stored.
    objectstore::LinkingObjects<CollectionObject> collections;

    static const objectstore::ClassDef<WordInCollectionObject>& schema();

    friend bool operator==(const WordInCollectionObject& a, const WordInCollectionObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
