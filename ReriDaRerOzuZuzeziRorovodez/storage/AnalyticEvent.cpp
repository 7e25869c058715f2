#include "ReriDaRerOzuZuzeziRorovodez/storage/AnalyticEvent.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<AnalyticEvent>& c) {
    using T = AnalyticEvent;
    c.property("uuid", &T::uuid, objectstore::PrimaryKey);
    c.property("createdDate", &T::createdDate);
    c.property("key", &T::key);
    c.property("value", &T::value);
    c.property("type", &T::type);
    c.property("isUploaded", &T::isUploaded);
    c.property("tag", &T::tag);
    c.property("sessionId", &T::sessionId);
}

}  // namespace

const objectstore::ClassDef<AnalyticEvent>& AnalyticEvent::schema() {
    static const objectstore::ClassDef<AnalyticEvent> def{"AnalyticEvent", declare};
    return def;
}

}  // namespace wotd
