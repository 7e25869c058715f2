#include "ReriDaRerOzuZuzeziRorovodez/storage/StopSayingWordObject.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/StopSayingStepObject.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<StopSayingWordObject>& c) {
    using T = StopSayingWordObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("phrase", &T::phrase);
    c.property("lemma", &T::lemma);
    c.property("storyIndex", &T::storyIndex);
    c.property("raiting", &T::raiting);
    c.property("audioUrl", &T::audioUrl);
    c.property("availableDay", &T::availableDay);
    c.property("openedDate", &T::openedDate);
    c.property("state", &T::state);
    c.property("currentStateOfStep", &T::currentStateOfStep);
    c.property("isLastStepShown", &T::isLastStepShown);
    c.property("index", &T::index);
    c.property("steps", &T::steps);
}

}  // namespace

const objectstore::ClassDef<StopSayingWordObject>& StopSayingWordObject::schema() {
    static const objectstore::ClassDef<StopSayingWordObject> def{"StopSayingWordObject", declare};
    return def;
}

}  // namespace wotd
