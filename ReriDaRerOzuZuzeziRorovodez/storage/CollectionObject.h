#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SortBy.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/Link.h"
#include "platform/objectstore/RawEnum.h"

namespace wotd {

struct WordInCollectionObject;

// A collection of words: the discovered words, the liked words, favourites, or one the user made.
// A new object's `uid` is the all-zero UUID until the writer sets one.
struct CollectionObject {
    objectstore::ObjectKey _key;
    foundation::UUID uid;
    objectstore::RawEnum<CollectionType> type{CollectionType::discovered};
    std::int64_t color = 0;
    bool descending = false;
    std::string name;
    objectstore::RawEnum<SortBy> sortBy{SortBy::lemma};
    std::int64_t index = 0;
    std::vector<objectstore::Ref<WordInCollectionObject>> words;

    static const objectstore::ClassDef<CollectionObject>& schema();

    friend bool operator==(const CollectionObject& a, const CollectionObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
