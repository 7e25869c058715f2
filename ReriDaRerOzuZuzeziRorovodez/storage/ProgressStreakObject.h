#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakModel.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

// One progress streak (a run of days toward a goal). No primary key. `type` holds the text form of a
// ProgressStreakType ("second", "third" or "spark") as the writer stored it.
struct ProgressStreakObject {
    objectstore::ObjectKey _key;
    std::string type;
    foundation::UUID sessionId;
    double progress = 0;
    std::int64_t currentDays = 0;
    std::int64_t goalDays = 0;
    bool isActive = false;
    std::string createdDate;
    std::vector<std::string> updateShortDates;

    static const objectstore::ClassDef<ProgressStreakObject>& schema();

    friend bool operator==(const ProgressStreakObject& a, const ProgressStreakObject& b) {
        return isSameObject(a, b);
    }
};

// The progress streak as a value. A `type` text that names no ProgressStreakType (exact, case-sensitive
// match) gives `second`; every other field is copied, updateShortDates in stored order.
ProgressStreakModel makeProgressStreakModel(const ProgressStreakObject& object);

}  // namespace wotd
