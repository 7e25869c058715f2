#include "ReriDaRerOzuZuzeziRorovodez/storage/StopSayingStepObject.h"

namespace wotd {

const objectstore::ClassDef<StopSayingStepObject>& StopSayingStepObject::schema() {
    static const objectstore::ClassDef<StopSayingStepObject> def{
        "StopSayingStepObject", [](auto& c) {
            using T = StopSayingStepObject;
            c.property("id", &T::id);
            c.property("lightImageUrl", &T::lightImageUrl);
            c.property("darkImageUrl", &T::darkImageUrl);
            c.property("type", &T::type);
            c.property("text", &T::text);
            c.property("alignment", &T::alignment);
            c.property("typography", &T::typography);
            c.property("section", &T::section);
            c.property("state", &T::state);
            c.property("index", &T::index);
        }};
    return def;
}

}  // namespace wotd
