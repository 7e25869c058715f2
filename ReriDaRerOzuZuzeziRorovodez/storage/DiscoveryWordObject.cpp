#include "ReriDaRerOzuZuzeziRorovodez/storage/DiscoveryWordObject.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"

namespace wotd {

const objectstore::ClassDef<DiscoveryWordObject>& DiscoveryWordObject::schema() {
    static const objectstore::ClassDef<DiscoveryWordObject> def{"DiscoveryWordObject", [](auto& c) {
                                                                    using T = DiscoveryWordObject;
                                                                    c.property("lemma", &T::lemma,
                                                                               objectstore::PrimaryKey);
                                                                    c.property("checked", &T::checked);
                                                                    c.property("difficulty", &T::difficulty);
                                                                    c.property("word", &T::word);
                                                                }};
    return def;
}

}  // namespace wotd
