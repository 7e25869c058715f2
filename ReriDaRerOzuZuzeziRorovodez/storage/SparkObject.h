#pragma once

#include <optional>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

// One spark earned by the user, keyed by UUID.
struct SparkObject {
    objectstore::ObjectKey _key;
    foundation::UUID id;
    std::string shortDate;
    std::string type;
    std::optional<foundation::Date> spendDate;
    bool convertedToPoints = false;

    static const objectstore::ClassDef<SparkObject>& schema();

    friend bool operator==(const SparkObject& a, const SparkObject& b) { return isSameObject(a, b); }
};

}  // namespace wotd
