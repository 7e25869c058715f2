#include "ReriDaRerOzuZuzeziRorovodez/storage/StopSayingStepObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<StopSayingStepObject>& c) {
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
}

}  // namespace

const objectstore::ClassDef<StopSayingStepObject>& StopSayingStepObject::schema() {
    static const objectstore::ClassDef<StopSayingStepObject> def{"StopSayingStepObject", declare};
    return def;
}

}  // namespace wotd
