#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizType.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/RawEnum.h"

namespace wotd {

// The same shape as QuizObject with numeric question references, keyed by a text identifier.
struct QuizIntObject {
    objectstore::ObjectKey _key;
    std::string id;
    std::optional<std::string> shortDate;
    std::vector<std::int64_t> questions;
    std::optional<std::int64_t> seconds;
    std::optional<std::int64_t> maxSeconds;
    std::optional<std::int64_t> lives;
    std::optional<std::int64_t> maxLives;
    objectstore::RawEnum<QuizType> type{QuizType::minute};
    bool isStarted = false;

    static const objectstore::ClassDef<QuizIntObject>& schema();

    friend bool operator==(const QuizIntObject& a, const QuizIntObject& b) { return isSameObject(a, b); }
};

}  // namespace wotd
