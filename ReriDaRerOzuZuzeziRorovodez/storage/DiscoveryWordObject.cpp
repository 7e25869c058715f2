#include "ReriDaRerOzuZuzeziRorovodez/storage/DiscoveryWordObject.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<DiscoveryWordObject>& c) {
    using T = DiscoveryWordObject;
    c.property("lemma", &T::lemma, objectstore::PrimaryKey);
    c.property("checked", &T::checked);
    c.property("difficulty", &T::difficulty);
    c.property("word", &T::word);
}

}  // namespace

const objectstore::ClassDef<DiscoveryWordObject>& DiscoveryWordObject::schema() {
    static const objectstore::ClassDef<DiscoveryWordObject> def{"DiscoveryWordObject", declare};
    return def;
}

}  // namespace wotd
