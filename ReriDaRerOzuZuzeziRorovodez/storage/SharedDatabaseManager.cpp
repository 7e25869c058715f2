#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedSchema.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SortBy.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ContainerFile.h"
#include "platform/objectstore/Error.h"

namespace wotd {

namespace {

using objectstore::Migration;
using objectstore::Value;

// Makes a text key unique before it becomes a primary key: the first object per key value (in stored
// order) gets the value in `newKey`, every later one is deleted. An object whose old key is missing or not
// text is left as it is.
void dedupe(Migration& migration, std::string_view className, std::string_view oldKey,
            std::string_view newKey) {
    migration.deleteTextDuplicates(className, oldKey);
    migration.copyFitting(className, oldKey, newKey);
}

// The new CollectionObject.sortBy for the old integer sortBy and type: 1 → lemma, 2 → dateAdded, 0 →
// lemma for a custom collection and dateAdded for any other type. nullopt (leave the object as it is)
// for any other sortBy, a sortBy or type that is missing or not an integer.
std::optional<SortBy> convertedSortBy(const Value& oldSortBy, const Value& oldType) {
    const std::int64_t* sortBy = oldSortBy.get<std::int64_t>();
    if (!sortBy) return std::nullopt;
    switch (*sortBy) {
        case 1:
            return SortBy::lemma;
        case 2:
            return SortBy::dateAdded;
        case 0: {
            const std::int64_t* type = oldType.get<std::int64_t>();
            if (!type) return std::nullopt;
            const auto collectionType = fromRawValue(std::type_identity<CollectionType>{}, *type);
            return collectionType == CollectionType::custom ? SortBy::lemma : SortBy::dateAdded;
        }
        default:
            return std::nullopt;
    }
}

// Old QuizObject ids were integers; the text id is "<number>_<day key>" (empty day key when the old
// shortDate is missing or not text). A text id is kept as it is; any other leaves the object as it is.
std::optional<Value> quizId(const std::vector<Value>& old) {
    std::optional<Value> id;
    if (const std::int64_t* number = old[0].get<std::int64_t>()) {
        std::string text = std::to_string(*number) + "_";
        if (const std::string* day = old[1].get<std::string>()) text += *day;
        id.emplace(std::move(text));
    } else if (const std::string* text = old[0].get<std::string>()) {
        id.emplace(*text);
    }
    return id;
}

}  // namespace

objectstore::Configuration SharedDatabaseManager::configuration() {
    const std::optional<std::filesystem::path> container =
        foundation::AppGroups::containerURL(groupIdentifier);
    if (!container) {
        throw objectstore::Error("the container of application group " + std::string(groupIdentifier) +
                                 " cannot be resolved");
    }
    if (const auto file = foundation::ContainerFile::resolve(*container, fileName);
        file.kind == foundation::ContainerFile::Kind::outside) {
        throw objectstore::Error("the shared database is " + std::string(foundation::ContainerFile::describe(file.kind)),
                                 *container / fileName);
    }
    objectstore::Configuration config;
    config.fileURL = *container / fileName;
    config.schemaVersion = version;
    config.migrationBlock = &SharedDatabaseManager::migrateSchema;
    config.encryptionKey = std::nullopt;
    config.readOnly = false;
    config.inMemoryIdentifier = std::nullopt;
    config.deleteIfMigrationNeeded = false;
    config.shouldCompactOnLaunch = nullptr;
    config.seedFilePath = std::nullopt;
    config.schema = sharedSchema();
    return config;
}

objectstore::Database SharedDatabaseManager::openDatabase() {
    return objectstore::Database::open(configuration());
}

foundation::UUID SharedDatabaseManager::processSessionId() {
    static const foundation::UUID id = foundation::UUID::random();
    return id;
}

// Every step is one statement over all objects of a class (or one read and one prepared write where a
// value is computed from old ones), all inside the migration's one transaction.
void SharedDatabaseManager::migrateSchema(Migration& migration, std::uint64_t oldSchemaVersion) {
    const std::uint64_t v = oldSchemaVersion;
    Migration& m = migration;

    if (v <= 30) {
        m.setAll("WordTwixObject", "hints", objectstore::ValueList{});
        m.setAll("CrosswordWordObject", "wordRevealed", false);
        m.setAll("CrosswordWordObject", "letterRevealIndices", objectstore::ValueList{});
    }
    if (v <= 29) m.setAll("AnalyticEvent", "sessionId", processSessionId());
    if (v <= 28) {
        m.setAll("IdentityUser", "avatarPath", Value());
        m.setAll("IdentityUser", "vereficationProfileDate", Value());
        m.setAll("IdentityUser", "updateProfileDate", foundation::Clock::now());
        m.setAll("IdentityUser", "isSynced", false);
    }
    if (v <= 27) m.setAll("AnalyticEvent", "tag", std::int64_t{0});
    if (v <= 25) m.setAll("ActionExpObject", "boostMultiplier", 0.0);
    if (v <= 24) m.setAll("StreakObject", "isRestored", false);
    if (v <= 23) {
        m.setAll("StreakObject", "isSynced", false);
        m.setAll("WordOfTheDay", "wotDId", std::int64_t{0});
    }
    if (v <= 22) {
        m.setAll("QuizQuestionObject", "intId", Value());
        m.setAll("QuizQuestionObject", "isSynced", false);
    }
    if (v <= 21) {
        m.convertEach("QuizObject", {"id", "shortDate"}, "id", quizId);
        m.setAll("QuizObject", "type", rawValue(QuizType::minute));
        m.setAll("QuizObject", "isStarted", false);
        m.setAll("QuizQuestionObject", "definition", Value());
    }
    if (v <= 20) m.setAll("WordOfTheDay", "definitionId", std::int64_t{0});
    if (v <= 19) {
        const objectstore::ObjectSchema* oldWord = m.oldSchema().objectSchema("WordOfTheDay");
        if (oldWord && oldWord->property("checked") && !oldWord->property("isAvailable")) {
            m.renameProperty("WordOfTheDay", "checked", "isAvailable");
        }

        if (v <= 8) {
            m.copyFitting("WordOfTheDay", "shortDate", "shortDate");
            m.copyFitting("WordOfTheDay", "lemma", "lemma");
        }
        if (v <= 9) {
            m.copyFitting("IdentityUser", "appleId", "appleId");
            m.setAll("IdentityUser", "installVersion", "8.4.11");
        }
        if (v <= 11) {
            m.numberInStoredOrder("CollectionObject", "index");
            m.copyFitting("WordOfTheDay", "isOppened", "isOpened");
            m.copyFitting("WordOfTheDay", "oppendShortDate", "openedShortDate");
            m.setAll("IdentityUser", "pushToken", Value());
            m.setAll("IdentityUser", "tokenBeenRegistred", false);
            dedupe(m, "DiscoveryWordObject", "wordLemma", "lemma");
            m.convertEach("CollectionObject", {"sortBy", "type"}, "sortBy",
                          [](const std::vector<Value>& old) -> std::optional<Value> {
                              if (const auto sortBy = convertedSortBy(old[0], old[1])) return Value(rawValue(*sortBy));
                              return std::nullopt;
                          });
        }
        if (v <= 12) {
            dedupe(m, "WordObject", "lemma", "lemma");
            dedupe(m, "DefinitionObject", "id", "id");
        }
    }
}

}  // namespace wotd
