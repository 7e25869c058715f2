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

// One quiz, keyed by a text identifier. Files migrated from schema version 21 or older hold identifiers
// made of the old number, "_" and the day key.
struct QuizObject {
    objectstore::ObjectKey _key;
    std::string id;
    std::optional<std::string> shortDate;
    std::vector<std::string> questions;
    std::optional<std::int64_t> seconds;
    std::optional<std::int64_t> maxSeconds;
    std::optional<std::int64_t> lives;
    std::optional<std::int64_t> maxLives;
    objectstore::RawEnum<QuizType> type{QuizType::minute};
    bool isStarted = false;

    static const objectstore::ClassDef<QuizObject>& schema();

    friend bool operator==(const QuizObject& a, const QuizObject& b) { return isSameObject(a, b); }
};

}  // namespace wotd
