#pragma once

#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

// The daily experience-points goal for one day, keyed by its day key.
struct DailyGoalXpObject {
    objectstore::ObjectKey _key;
    std::string shortDate;
    double goal = 0;

    static const objectstore::ClassDef<DailyGoalXpObject>& schema();

    friend bool operator==(const DailyGoalXpObject& a, const DailyGoalXpObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
