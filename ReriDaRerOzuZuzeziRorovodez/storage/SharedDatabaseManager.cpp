#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedSchema.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SortBy.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ContainerFile.h"
#include "platform/objectstore/DynamicObject.h"
#include "platform/objectstore/Error.h"

namespace wotd {

namespace {

using objectstore::DynamicObject;
using objectstore::Migration;
using objectstore::PropertyType;
using objectstore::Value;

// The old value of `name`, or null when the old form of the class has no such property.
Value oldValue(const DynamicObject& old, std::string_view name) {
    if (!old.objectSchema().property(name)) return Value();
    return old.get(name);
}

// Whether `value` can be written to property `name` of the new form as it stands (kind and optionality).
bool fitsNewProperty(const DynamicObject& object, std::string_view name, const Value& value) {
    const objectstore::Property* p = object.objectSchema().property(name);
    if (!p) return false;
    if (value.isNull()) return p->isOptional && !p->isList;
    if (p->isList) return value.get<objectstore::ValueList>() != nullptr;
    switch (p->type) {
        case PropertyType::Int:
        case PropertyType::Int16:
            return value.get<std::int64_t>() != nullptr;
        case PropertyType::Bool:
            return value.get<bool>() != nullptr;
        case PropertyType::Double:
        case PropertyType::Float:
            return value.get<double>() != nullptr;
        case PropertyType::String:
            return value.get<std::string>() != nullptr;
        case PropertyType::Data:
            return value.get<foundation::Data>() != nullptr;
        case PropertyType::Date:
            return value.get<foundation::Date>() != nullptr;
        case PropertyType::UUID:
            return value.get<foundation::UUID>() != nullptr;
        case PropertyType::Object:
            return value.get<objectstore::ObjectKey>() != nullptr;
        case PropertyType::LinkingObjects:
            return false;
    }
    return false;
}

// Copies old `oldName` to new `newName`; a value missing from the old form or of the wrong kind leaves
// the new property as it is.
void copyIfUsable(const DynamicObject& old, std::string_view oldName, DynamicObject& neu,
                  std::string_view newName) {
    Value v = oldValue(old, oldName);
    if (!v.isNull() && fitsNewProperty(neu, newName, v)) neu.set(newName, std::move(v));
}

// Visits every stored object of `className` as an (old, new) pair. A class missing from either form has
// nothing to migrate.
void forEachObject(Migration& migration, std::string_view className,
                   const std::function<void(const DynamicObject& old, DynamicObject& neu)>& visit) {
    if (!migration.oldSchema().objectSchema(className) || !migration.newSchema().objectSchema(className))
        return;
    migration.enumerateObjects(className, [&](const DynamicObject* old, DynamicObject* neu) {
        if (old && neu) visit(*old, *neu);
    });
}

// Makes a text key unique before it becomes a primary key: the first object per key value (in
// enumeration order) gets the value in `newKey`, every later one is deleted. An object whose old key is
// missing or not text is left as it is.
void dedupe(Migration& migration, std::string_view className, std::string_view oldKey,
            std::string_view newKey) {
    std::unordered_set<std::string> seen;
    forEachObject(migration, className, [&](const DynamicObject& old, DynamicObject& neu) {
        const Value key = oldValue(old, oldKey);
        const std::string* text = key.get<std::string>();
        if (!text) return;
        if (seen.contains(*text)) {
            migration.deleteObject(neu);
            return;
        }
        neu.set(newKey, *text);
        seen.insert(*text);
    });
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
// shortDate is missing or not text). A text id is kept as it is.
void migrateQuizObject(const DynamicObject& old, DynamicObject& neu) {
    const Value id = oldValue(old, "id");
    if (const std::int64_t* number = id.get<std::int64_t>()) {
        const Value shortDate = oldValue(old, "shortDate");
        const std::string* day = shortDate.get<std::string>();
        neu.set("id", std::to_string(*number) + "_" + (day ? *day : std::string()));
    } else if (const std::string* text = id.get<std::string>()) {
        neu.set("id", *text);
    }
    neu.set("type", rawValue(QuizType::minute));
    neu.set("isStarted", false);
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

void SharedDatabaseManager::migrateSchema(Migration& migration, std::uint64_t oldSchemaVersion) {
    const std::uint64_t v = oldSchemaVersion;

    if (v <= 30) {
        forEachObject(migration, "WordTwixObject", [](const DynamicObject&, DynamicObject& neu) {
            neu.set("hints", objectstore::ValueList{});
        });
        forEachObject(migration, "CrosswordWordObject", [](const DynamicObject&, DynamicObject& neu) {
            neu.set("wordRevealed", false);
            neu.set("letterRevealIndices", objectstore::ValueList{});
        });
    }
    if (v <= 29) {
        const foundation::UUID sessionId = processSessionId();
        forEachObject(migration, "AnalyticEvent",
                      [&](const DynamicObject&, DynamicObject& neu) { neu.set("sessionId", sessionId); });
    }
    if (v <= 28) {
        const foundation::Date now = foundation::Clock::now();
        forEachObject(migration, "IdentityUser", [&](const DynamicObject&, DynamicObject& neu) {
            neu.set("avatarPath", Value());
            neu.set("vereficationProfileDate", Value());
            neu.set("updateProfileDate", now);
            neu.set("isSynced", false);
        });
    }
    if (v <= 27) {
        forEachObject(migration, "AnalyticEvent",
                      [](const DynamicObject&, DynamicObject& neu) { neu.set("tag", std::int64_t{0}); });
    }
    if (v <= 25) {
        forEachObject(migration, "ActionExpObject",
                      [](const DynamicObject&, DynamicObject& neu) { neu.set("boostMultiplier", 0.0); });
    }
    if (v <= 24) {
        forEachObject(migration, "StreakObject",
                      [](const DynamicObject&, DynamicObject& neu) { neu.set("isRestored", false); });
    }
    if (v <= 23) {
        forEachObject(migration, "StreakObject",
                      [](const DynamicObject&, DynamicObject& neu) { neu.set("isSynced", false); });
        forEachObject(migration, "WordOfTheDay",
                      [](const DynamicObject&, DynamicObject& neu) { neu.set("wotDId", std::int64_t{0}); });
    }
    if (v <= 22) {
        forEachObject(migration, "QuizQuestionObject", [](const DynamicObject&, DynamicObject& neu) {
            neu.set("intId", Value());
            neu.set("isSynced", false);
        });
    }
    if (v <= 21) {
        forEachObject(migration, "QuizObject", migrateQuizObject);
        forEachObject(migration, "QuizQuestionObject",
                      [](const DynamicObject&, DynamicObject& neu) { neu.set("definition", Value()); });
    }
    if (v <= 20) {
        forEachObject(migration, "WordOfTheDay", [](const DynamicObject&, DynamicObject& neu) {
            neu.set("definitionId", std::int64_t{0});
        });
    }
    if (v <= 19) {
        const objectstore::ObjectSchema* oldWord = migration.oldSchema().objectSchema("WordOfTheDay");
        if (oldWord && oldWord->property("checked") && !oldWord->property("isAvailable")) {
            migration.renameProperty("WordOfTheDay", "checked", "isAvailable");
        }

        if (v <= 8) {
            forEachObject(migration, "WordOfTheDay", [](const DynamicObject& old, DynamicObject& neu) {
                copyIfUsable(old, "shortDate", neu, "shortDate");
                copyIfUsable(old, "lemma", neu, "lemma");
            });
        }
        if (v <= 9) {
            forEachObject(migration, "IdentityUser", [](const DynamicObject& old, DynamicObject& neu) {
                copyIfUsable(old, "appleId", neu, "appleId");
                neu.set("installVersion", "8.4.11");
            });
        }
        if (v <= 11) {
            std::int64_t index = 0;
            forEachObject(migration, "CollectionObject",
                          [&](const DynamicObject&, DynamicObject& neu) { neu.set("index", index++); });
            forEachObject(migration, "WordOfTheDay", [](const DynamicObject& old, DynamicObject& neu) {
                copyIfUsable(old, "isOppened", neu, "isOpened");
                copyIfUsable(old, "oppendShortDate", neu, "openedShortDate");
            });
            forEachObject(migration, "IdentityUser", [](const DynamicObject&, DynamicObject& neu) {
                neu.set("pushToken", Value());
                neu.set("tokenBeenRegistred", false);
            });
            dedupe(migration, "DiscoveryWordObject", "wordLemma", "lemma");
            forEachObject(migration, "CollectionObject", [](const DynamicObject& old, DynamicObject& neu) {
                if (const auto sortBy = convertedSortBy(oldValue(old, "sortBy"), oldValue(old, "type"))) {
                    neu.set("sortBy", rawValue(*sortBy));
                }
            });
        }
        if (v <= 12) {
            dedupe(migration, "WordObject", "lemma", "lemma");
            dedupe(migration, "DefinitionObject", "id", "id");
        }
    }
}

}  // namespace wotd
