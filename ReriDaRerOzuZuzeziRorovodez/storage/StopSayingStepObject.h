#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

// One step of a phrase lesson. No primary key (reached through StopSayingWordObject::steps).
struct StopSayingStepObject {
    objectstore::ObjectKey _key;
    std::int64_t id = 0;
    std::optional<std::string> lightImageUrl;
    std::optional<std::string> darkImageUrl;
    std::int64_t type = 0;
    std::optional<std::string> text;
    std::optional<std::string> alignment;
    std::optional<std::string> typography;
    std::int64_t section = 0;
    std::int64_t state = 0;
    std::int64_t index = 0;

    static const objectstore::ClassDef<StopSayingStepObject>& schema();

    friend bool operator==(const StopSayingStepObject& a, const StopSayingStepObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
