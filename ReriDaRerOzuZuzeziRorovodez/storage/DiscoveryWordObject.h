#pragma once

#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/Link.h"

namespace wotd {

struct WordObject;

// A word that the user has discovered, keyed by lemma.
struct DiscoveryWordObject {
    objectstore::ObjectKey _key;
    std::string lemma;
    bool checked = false;
    double difficulty = 0;
    objectstore::Link<WordObject> word;

    static const objectstore::ClassDef<DiscoveryWordObject>& schema();

    friend bool operator==(const DiscoveryWordObject& a, const DiscoveryWordObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
