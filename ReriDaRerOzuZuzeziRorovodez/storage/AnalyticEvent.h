#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/EventType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/RawEnum.h"

namespace wotd {

// One queued analytics event or user property, keyed by UUID.
struct AnalyticEvent {
    objectstore::ObjectKey _key;
    foundation::UUID uuid;
    foundation::Date createdDate;
    std::string key;
    std::optional<std::string> value;
    objectstore::RawEnum<EventType> type{EventType::event};
    bool isUploaded = false;
    std::int16_t tag = 0;
    foundation::UUID sessionId;

    static const objectstore::ClassDef<AnalyticEvent>& schema();

    friend bool operator==(const AnalyticEvent& a, const AnalyticEvent& b) { return isSameObject(a, b); }
};

}  // namespace wotd
