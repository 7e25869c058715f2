#include "ReriDaRerOzuZuzeziRorovodez/storage/NetworkLogObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<NetworkLogObject>& c) {
    using T = NetworkLogObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("key", &T::key, objectstore::Indexed);
    c.property("method", &T::method);
    c.property("url", &T::url);
    c.property("requestBody", &T::requestBody);
    c.property("statusCode", &T::statusCode);
    c.property("responseBody", &T::responseBody);
    c.property("success", &T::success);
    c.property("errorMessage", &T::errorMessage);
    c.property("elapsedMs", &T::elapsedMs);
    c.property("date", &T::date, objectstore::Indexed);
    c.property("level", &T::level);
}

}  // namespace

const objectstore::ClassDef<NetworkLogObject>& NetworkLogObject::schema() {
    static const objectstore::ClassDef<NetworkLogObject> def{"NetworkLogObject", declare};
    return def;
}

}  // namespace wotd
