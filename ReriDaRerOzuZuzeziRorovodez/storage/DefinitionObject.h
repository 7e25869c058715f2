#pragma once

#include <optional>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/PartOfSpeech.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/Link.h"
#include "platform/objectstore/RawEnum.h"

namespace wotd {

struct WordObject;

// One definition of a word, keyed by a text identifier; `id` is also its identity in lists of items.
struct DefinitionObject {
    objectstore::ObjectKey _key;
    std::string id;
    std::string definition;
    std::optional<std::string> example;
    objectstore::RawEnum<PartOfSpeech> partOfSpeech{PartOfSpeech::none};
    std::string wordLemma;
    // The WordObject objects whose `definitions` list holds this definition; computed, never stored.
    objectstore::LinkingObjects<WordObject> word;

    static const objectstore::ClassDef<DefinitionObject>& schema();

    friend bool operator==(const DefinitionObject& a, const DefinitionObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
