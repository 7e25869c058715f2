#pragma once

// The shared schema as older versions of the main application declared it, and files written at those
// versions, for the migration tests and benchmarks.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedSchema.h"
#include "platform/objectstore/Database.h"
#include "platform/objectstore/Migration.h"

namespace wotd::testing {

namespace fs = std::filesystem;

inline objectstore::ObjectSchema& classNamed(objectstore::Schema& schema, std::string_view name) {
    for (auto& c : schema.classes) {
        if (c.className == name) return c;
    }
    throw std::logic_error("no class " + std::string(name));
}

inline objectstore::Property& propertyNamed(objectstore::Schema& schema, std::string_view cls,
                                            std::string_view name) {
    for (auto& p : classNamed(schema, cls).properties) {
        if (p.name == name) return p;
    }
    throw std::logic_error("no property " + std::string(cls) + "." + std::string(name));
}

inline void dropProperty(objectstore::Schema& schema, std::string_view cls, std::string_view name) {
    auto& props = classNamed(schema, cls).properties;
    std::erase_if(props, [&](const objectstore::Property& p) { return p.name == name; });
}

inline void renameProperty(objectstore::Schema& schema, std::string_view cls, std::string_view from,
                           std::string_view to) {
    propertyNamed(schema, cls, from).name = std::string(to);
}

// The shared schema as the main application declared it at an older version: each change that the
// migration steps undo is reverted (properties added since are dropped, renamed ones get their old
// names, keys that became primary keys are plain, QuizObject ids are integers).
inline objectstore::Schema schemaAtVersion(std::uint64_t v) {
    objectstore::Schema s = sharedSchema();
    if (v <= 30) {
        dropProperty(s, "WordTwixObject", "hints");
        dropProperty(s, "CrosswordWordObject", "wordRevealed");
        dropProperty(s, "CrosswordWordObject", "letterRevealIndices");
    }
    if (v <= 29) dropProperty(s, "AnalyticEvent", "sessionId");
    if (v <= 28) {
        for (auto name : {"avatarPath", "vereficationProfileDate", "updateProfileDate", "isSynced"}) {
            dropProperty(s, "IdentityUser", name);
        }
    }
    if (v <= 27) dropProperty(s, "AnalyticEvent", "tag");
    if (v <= 25) dropProperty(s, "ActionExpObject", "boostMultiplier");
    if (v <= 24) dropProperty(s, "StreakObject", "isRestored");
    if (v <= 23) {
        dropProperty(s, "StreakObject", "isSynced");
        dropProperty(s, "WordOfTheDay", "wotDId");
    }
    if (v <= 22) {
        dropProperty(s, "QuizQuestionObject", "intId");
        dropProperty(s, "QuizQuestionObject", "isSynced");
    }
    if (v <= 21) {
        auto& id = propertyNamed(s, "QuizObject", "id");
        id.type = objectstore::PropertyType::Int;
        id.initialValue = objectstore::Value();
        dropProperty(s, "QuizObject", "type");
        dropProperty(s, "QuizObject", "isStarted");
        dropProperty(s, "QuizQuestionObject", "definition");
    }
    if (v <= 20) dropProperty(s, "WordOfTheDay", "definitionId");
    if (v <= 19) renameProperty(s, "WordOfTheDay", "isAvailable", "checked");
    if (v <= 12) {
        propertyNamed(s, "WordObject", "lemma").isPrimaryKey = false;
        propertyNamed(s, "DefinitionObject", "id").isPrimaryKey = false;
    }
    if (v <= 11) {
        dropProperty(s, "CollectionObject", "index");
        renameProperty(s, "WordOfTheDay", "isOpened", "isOppened");
        renameProperty(s, "WordOfTheDay", "openedShortDate", "oppendShortDate");
        dropProperty(s, "IdentityUser", "pushToken");
        dropProperty(s, "IdentityUser", "tokenBeenRegistred");
        auto& lemma = propertyNamed(s, "DiscoveryWordObject", "lemma");
        lemma.name = "wordLemma";
        lemma.isPrimaryKey = false;
    }
    if (v <= 9) dropProperty(s, "IdentityUser", "installVersion");
    return s;
}

// Writes the shared database file at `version` (≥ 2) with `schema`, through the object store: the file is
// created empty at version 1 and reopened at `version` with a block that fills it. `fill` creates the
// objects with Migration::createObject. No migration step of the shared database is involved.
inline void writeFileAtVersion(const fs::path& file, std::uint64_t version, const objectstore::Schema& schema,
                               const std::function<void(objectstore::Migration&)>& fill) {
    objectstore::Configuration config;
    config.fileURL = file;
    config.schema = schema;
    config.schemaVersion = 1;
    { objectstore::Database::open(config); }
    config.schemaVersion = version;
    config.migrationBlock = [&](objectstore::Migration& m, std::uint64_t) { fill(m); };
    { objectstore::Database::open(config); }
}

}  // namespace wotd::testing
