#pragma once

#include <cstdint>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

// One experience-points award for an action, keyed by UUID.
struct ActionExpObject {
    objectstore::ObjectKey _key;
    foundation::UUID id;
    std::string key;
    std::int64_t baseValue = 0;
    float multiplier = 0;
    float boostMultiplier = 0;
    foundation::Date timestamp;
    std::int64_t version = 0;
    std::string metadata;
    bool isSynced = false;

    static const objectstore::ClassDef<ActionExpObject>& schema();

    friend bool operator==(const ActionExpObject& a, const ActionExpObject& b) { return isSameObject(a, b); }
};

}  // namespace wotd
