#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/foundation/Date.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/Link.h"

namespace wotd {

struct DefinitionObject;

// One hangman game, keyed by number.
struct HangmanWordObject {
    objectstore::ObjectKey _key;
    std::int64_t id = 0;
    std::string word;
    std::string hint;
    bool isStarted = false;
    std::optional<std::int64_t> spendLives;
    std::optional<std::string> shortDate;
    std::optional<bool> isWon;
    std::optional<std::int64_t> spendMilliseconds;
    std::optional<foundation::Date> finishDate;
    std::int64_t definitionId = 0;
    objectstore::Link<DefinitionObject> definition;

    static const objectstore::ClassDef<HangmanWordObject>& schema();

    friend bool operator==(const HangmanWordObject& a, const HangmanWordObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
