#pragma once

#include <cstdint>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

// The configured experience value of one action key, keyed by UUID.
struct ActionExpConfigObject {
    objectstore::ObjectKey _key;
    foundation::UUID id;
    std::string key;
    std::int64_t value = 0;
    std::int64_t version = 0;

    static const objectstore::ClassDef<ActionExpConfigObject>& schema();

    friend bool operator==(const ActionExpConfigObject& a, const ActionExpConfigObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
