#include "ReriDaRerOzuZuzeziRorovodez/storage/AnalyticEvent.h"

namespace wotd {

const objectstore::ClassDef<AnalyticEvent>& AnalyticEvent::schema() {
    static const objectstore::ClassDef<AnalyticEvent> def{"AnalyticEvent", [](auto& c) {
                                                              using T = AnalyticEvent;
                                                              c.property("uuid", &T::uuid,
                                                                         objectstore::PrimaryKey);
                                                              c.property("createdDate", &T::createdDate);
                                                              c.property("key", &T::key);
                                                              c.property("value", &T::value);
                                                              c.property("type", &T::type);
                                                              c.property("isUploaded", &T::isUploaded);
                                                              c.property("tag", &T::tag);
                                                              c.property("sessionId", &T::sessionId);
                                                          }};
    return def;
}

}  // namespace wotd
