#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/foundation/Date.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

// One logged network exchange, keyed by a text identifier.
struct NetworkLogObject {
    objectstore::ObjectKey _key;
    std::string id;
    std::string key;
    std::string method;
    std::string url;
    std::optional<std::string> requestBody;
    std::int64_t statusCode = 0;
    std::optional<std::string> responseBody;
    bool success = false;
    std::optional<std::string> errorMessage;
    std::int64_t elapsedMs = 0;
    foundation::Date date;
    std::string level;

    static const objectstore::ClassDef<NetworkLogObject>& schema();

    friend bool operator==(const NetworkLogObject& a, const NetworkLogObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
