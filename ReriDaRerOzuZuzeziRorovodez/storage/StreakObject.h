#pragma once

#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakModel.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

// One day on which the user kept the daily streak, keyed by its day key.
struct StreakObject {
    objectstore::ObjectKey _key;
    std::string shortDate;
    bool isSynced = false;
    bool isRestored = false;

    static const objectstore::ClassDef<StreakObject>& schema();

    friend bool operator==(const StreakObject& a, const StreakObject& b) { return isSameObject(a, b); }
};

// The streak day as a value: shortDate, isSynced and isRestored copied.
StreakModel makeStreakModel(const StreakObject& object);

}  // namespace wotd
