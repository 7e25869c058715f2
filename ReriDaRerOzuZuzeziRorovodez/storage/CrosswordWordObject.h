#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

// One word placed in a crossword, keyed by a text key.
struct CrosswordWordObject {
    objectstore::ObjectKey _key;
    std::string key;
    std::int64_t id = 0;
    std::vector<std::string> questions;
    std::string word;
    std::vector<std::int64_t> coordinates;
    std::int64_t index = 0;
    std::int64_t questionIndex = 0;
    std::string direction;
    bool wordRevealed = false;
    std::vector<std::int64_t> letterRevealIndices;

    static const objectstore::ClassDef<CrosswordWordObject>& schema();

    friend bool operator==(const CrosswordWordObject& a, const CrosswordWordObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
