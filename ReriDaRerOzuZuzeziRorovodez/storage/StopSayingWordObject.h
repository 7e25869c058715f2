#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/foundation/Date.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/Link.h"

namespace wotd {

struct StopSayingStepObject;

// One phrase lesson, keyed by number, with its ordered steps.
struct StopSayingWordObject {
    objectstore::ObjectKey _key;
    std::int64_t id = 0;
    std::string phrase;
    std::string lemma;
    std::optional<std::int64_t> storyIndex;
    std::optional<std::int64_t> raiting;
    std::string audioUrl;
    std::optional<std::string> availableDay;
    std::optional<foundation::Date> openedDate;
    std::int64_t state = 0;
    std::int64_t currentStateOfStep = 0;
    bool isLastStepShown = false;
    std::int64_t index = 0;
    std::vector<objectstore::Ref<StopSayingStepObject>> steps;

    static const objectstore::ClassDef<StopSayingWordObject>& schema();

    friend bool operator==(const StopSayingWordObject& a, const StopSayingWordObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
