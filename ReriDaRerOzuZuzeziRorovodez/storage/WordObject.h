#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/Link.h"

namespace wotd {

struct DefinitionObject;
struct WordInCollectionObject;

// A dictionary word, keyed by its lemma.
struct WordObject {
    objectstore::ObjectKey _key;
    std::string lemma;
    std::string audioFile;
    double difficulty = 0;
    std::int64_t likes = 0;
    std::optional<std::string> origin;
    std::string transcription;
    std::vector<objectstore::Ref<DefinitionObject>> definitions;
    // The WordInCollectionObject objects whose `word` is this word; computed, never stored.
    objectstore::LinkingObjects<WordInCollectionObject> collections;

    static const objectstore::ClassDef<WordObject>& schema();

    friend bool operator==(const WordObject& a, const WordObject& b) { return isSameObject(a, b); }
};

}  // namespace wotd
