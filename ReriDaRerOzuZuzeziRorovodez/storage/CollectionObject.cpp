#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionObject.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/WordInCollectionObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<CollectionObject>& c) {
    using T = CollectionObject;
    c.property("uid", &T::uid, objectstore::PrimaryKey);
    c.property("type", &T::type);
    c.property("color", &T::color);
    c.property("descending", &T::descending);
    c.property("name", &T::name);
    c.property("sortBy", &T::sortBy);
    c.property("index", &T::index);
    c.property("words", &T::words);
}

}  // namespace

const objectstore::ClassDef<CollectionObject>& CollectionObject::schema() {
    static const objectstore::ClassDef<CollectionObject> def{"CollectionObject", declare};
    return def;
}

}  // namespace wotd
