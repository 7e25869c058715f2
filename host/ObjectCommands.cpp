/*
 * Carries out the app put, get and delete commands on the shared database, and reports bad input
 * as UsageError. JSON values from the command line are turned into store values property by
 * property, and stored objects are turned back into JSON in forms that put accepts again: dates as
 * numbers, data as base64 text, links as `_key` integers. A KEY argument is read as the class's
 * primary key when the class has one, and otherwise as the object's `_key`. A put first runs all
 * of its checks against a database that mirrors what the shared file will hold. Only then does it
 * open the shared file for writing, under a guard that deletes a file the command created if the
 * command fails.
 */
#include "host/ObjectCommands.h"

#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "ReriDaRerOzuZuzeziRorovodez/services/Base64.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedSchema.h"
#include "host/Options.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/JSONReader.h"

namespace host {

namespace {

using objectstore::ObjectKey;
using objectstore::ObjectSchema;
using objectstore::Property;
using objectstore::PropertyType;
using objectstore::Value;
using objectstore::ValueList;
using Json = nlohmann::json;

const ObjectSchema& classNamed(const std::string& name) {
    if (const ObjectSchema* c = wotd::sharedSchema().objectSchema(name)) return *c;
    throw UsageError{"unknown class: " + name};
}

std::string qualified(const ObjectSchema& c, const Property& p) {
    return c.className + "." + p.name;
}

// Example: a list property of type Object linking to class Tag is described as "list of link to
// Tag".
std::string typeDescription(const Property& p) {
    std::string type = std::string(objectstore::propertyTypeName(p.type));
    if (p.type == PropertyType::Object) type = "link to " + p.objectClassName;
    return p.isList ? "list of " + type : type;
}

// Only JSON integers are accepted, so 3.0 is refused. An unsigned value above the int64 maximum is
// refused rather than wrapped.
std::optional<std::int64_t> integerFrom(const Json& json) {
    if (json.is_number_integer()) {
        if (json.is_number_unsigned() &&
            json.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return json.get<std::int64_t>();
    }
    return std::nullopt;
}

// One element (or the single value) of a property, never null.
std::optional<Value> elementFromJSON(const Property& p, const Json& json) {
    switch (p.type) {
        case PropertyType::Int:
            if (auto i = integerFrom(json)) return Value(*i);
            break;
        case PropertyType::Int16:
            // The range is -32768 to 32767; 40000 gives no value and so becomes a type mismatch
            // for the caller.
            if (auto i = integerFrom(json); i && *i >= std::numeric_limits<std::int16_t>::min() &&
                                            *i <= std::numeric_limits<std::int16_t>::max())
                return Value(*i);
            break;
        case PropertyType::Bool:
            if (json.is_boolean()) return Value(json.get<bool>());
            break;
        case PropertyType::Double:
        case PropertyType::Float:
            // A Float property takes the JSON number as a double.
            if (json.is_number()) return Value(json.get<double>());
            break;
        case PropertyType::String:
            if (json.is_string()) return Value(json.get<std::string>());
            break;
        case PropertyType::Data:
            if (json.is_string()) {
                if (auto bytes = wotd::dataFromBase64(json.get<std::string>()))
                    return Value(std::move(*bytes));
            }
            break;
        case PropertyType::Date:
            // A date is either finite seconds since 1970, the form elementToJSON writes, or an ISO
            // 8601 string.
            if (json.is_number() && std::isfinite(json.get<double>()))
                return Value(foundation::Date{json.get<double>()});
            if (json.is_string()) {
                if (auto date = foundation::parseISO8601(json.get<std::string>())) return Value(*date);
            }
            break;
        case PropertyType::UUID:
            if (json.is_string()) {
                if (auto uuid = foundation::UUID::parse(json.get<std::string>())) return Value(*uuid);
            }
            break;
        case PropertyType::Object:
            // Links are given as the target's `_key`, which must be positive. Whether the target
            // exists is checked later, against a database, by checkLinkTargets.
            if (auto i = integerFrom(json); i && *i > 0) return Value(ObjectKey{*i});
            break;
        case PropertyType::LinkingObjects:
            // Inverse relations are never set from JSON, so any value given for them is a
            // mismatch.
            break;
    }
    return std::nullopt;
}

// Dates come out as seconds since 1970, data as base64 and UUIDs as strings, so get's output can
// be fed back to put. Lists are converted element by element.
Json elementToJSON(const Value& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, foundation::Data>) {
                return wotd::base64EncodedString(v);
            } else if constexpr (std::is_same_v<T, foundation::Date>) {
                return v.timeIntervalSince1970;
            } else if constexpr (std::is_same_v<T, foundation::UUID>) {
                return v.uuidString();
            } else if constexpr (std::is_same_v<T, ObjectKey>) {
                return v.value;
            } else if constexpr (std::is_same_v<T, ValueList>) {
                Json array = Json::array();
                for (const Value& element : v) array.push_back(elementToJSON(element));
                return array;
            } else {
                return v;
            }
        },
        value.v);
}

// The whole text must be a decimal integer: "12x", " 12" and "+12" are refused, "-12" is accepted,
// and a value outside int64 is refused.
std::optional<std::int64_t> parseInteger(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The primary key value named by KEY on the command line, or the `_key` for a class without one.
struct KeyArgument {
    // Set when the class has a primary key; `key` is then left default.
    std::optional<Value> primaryKey;
    ObjectKey key;
};

// A String primary key takes the text as it is. A UUID key must parse. Any other key type is
// parsed as an integer and then put through elementFromJSON, so the same checks as JSON apply; for
// example, "70000" is refused for an Int16 key.
KeyArgument keyArgument(const ObjectSchema& c, const std::string& text) {
    const Property* pk = c.primaryKey();
    if (!pk) {
        const auto key = parseInteger(text);
        if (!key || *key <= 0)
            throw UsageError{c.className + " has no primary key; KEY must be its _key, got " + text};
        return {std::nullopt, ObjectKey{*key}};
    }
    if (pk->type == PropertyType::String) return {Value(text), {}};
    if (pk->type == PropertyType::UUID) {
        if (auto uuid = foundation::UUID::parse(text)) return {Value(*uuid), {}};
    } else if (auto integer = parseInteger(text)) {
        if (auto value = elementFromJSON(*pk, Json(*integer))) return {*value, {}};
    }
    throw UsageError{"not a value of " + qualified(c, *pk) + " (" + typeDescription(*pk) + "): " + text};
}

std::string keyDescription(const ObjectSchema& c, const KeyArgument& key, const std::string& text) {
    // The key is named as the user typed it, not as it was parsed.
    if (key.primaryKey) return c.className + " with " + c.primaryKey()->name + " " + text;
    return c.className + " with _key " + text;
}

std::optional<objectstore::DynamicObject> find(const objectstore::Database& db, const ObjectSchema& c,
                                               const KeyArgument& key) {
    if (key.primaryKey) return db.dynamicObject(c.className, *key.primaryKey);
    return db.dynamicObject(c.className, key.key);
}

std::filesystem::path databaseFile() {
    return wotd::SharedDatabaseManager::configuration().fileURL;
}

// Whether the shared database file exists, found without creating its container on the way (reading
// commands leave a root without data as it was).
bool databaseExists() {
    // Builds the path under the app-groups root and only tests it, so nothing is created. With no
    // root, the answer is that the file does not exist.
    const auto root = foundation::AppGroups::root();
    std::error_code ec;
    return root && std::filesystem::exists(*root / wotd::SharedDatabaseManager::groupIdentifier /
                                               wotd::SharedDatabaseManager::fileName,
                                           ec);
}

// A folder of its own under the system's temporary folder, removed with everything in it.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "widget-host-check-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place. On failure path_ stays empty, and callers must
        // check path() before using it.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Runs `check` on a database that holds what the shared one will hold once opened for writing, without
// writing to the shared file: the file itself opened read-only when it is at the current version; an
// empty database in memory when there is no file yet; a migrated copy in a temporary folder (removed
// again) when the file is older. When none of these opens, the shared file's own open reports why.
template <class Check>
void checkBeforeWriting(Check&& check) {
    objectstore::Configuration config = wotd::SharedDatabaseManager::configuration();
    const std::filesystem::path file = config.fileURL;
    std::error_code ec;
    // symlink_status makes a dangling link count as an existing file, so such a path is not
    // replaced by the in-memory database.
    const auto status = std::filesystem::symlink_status(file, ec);
    if (!std::filesystem::exists(status)) {
        config.inMemoryIdentifier = "widget-host-check";
        check(objectstore::Database::open(config));
        return;
    }
    std::optional<objectstore::Database> current;
    try {
        objectstore::Configuration readOnly = config;
        readOnly.readOnly = true;
        // A file that needs migration, or that cannot be opened at all, throws here. That case
        // falls through to the copy below.
        current = objectstore::Database::open(readOnly);
    } catch (const objectstore::Error&) {
    }
    if (current) {
        check(*current);
        return;
    }
    // Anything but a regular file (a directory, a broken link) gets no check here; the later
    // writable open of the shared file handles it.
    if (!std::filesystem::is_regular_file(file, ec)) return;
    const ScratchFolder scratch;
    if (scratch.path().empty()) return;
    config.fileURL = scratch.path() / file.filename();
    // The main file and its write-ahead log are copied so that the copy holds committed data not
    // yet merged into the file. A failed copy gives up without checking.
    for (const char* suffix : {"", "-wal"}) {
        const std::filesystem::path from = file.string() + suffix;
        if (std::filesystem::is_regular_file(from, ec) &&
            !std::filesystem::copy_file(from, config.fileURL.string() + suffix, ec))
            return;
    }
    std::optional<objectstore::Database> migrated;
    try {
        // Opening the copy writable migrates it to the current version in the scratch folder,
        // leaving the shared file untouched. Exceptions thrown by `check` itself are not caught
        // and reach the caller.
        migrated = objectstore::Database::open(config);
    } catch (const objectstore::Error&) {
        return;
    }
    check(*migrated);
}

// Removes a database file this command created when the command fails, so a rejected put leaves no trace.
class CreatedFileGuard {
  public:
    explicit CreatedFileGuard(std::filesystem::path file) : file_(std::move(file)) {
        std::error_code ec;
        // Whether the file existed is recorded at construction, so the guard must be built before
        // the database is opened; once existed_ is set, nothing is ever removed.
        existed_ = std::filesystem::exists(file_, ec);
    }
    void keep() { keep_ = true; }
    ~CreatedFileGuard() {
        if (keep_ || existed_) return;
        std::error_code ec;
        // The database file is removed together with its side files, and errors are ignored.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(file_.string() + suffix, ec);
    }
    CreatedFileGuard(const CreatedFileGuard&) = delete;
    CreatedFileGuard& operator=(const CreatedFileGuard&) = delete;

  private:
    std::filesystem::path file_;
    bool existed_ = false;
    bool keep_ = false;
};

void checkLinkTargets(const objectstore::Database& db, const ObjectSchema& c,
                      const std::vector<std::pair<std::string, Value>>& values) {
    for (const auto& [name, value] : values) {
        // Every name in `values` was already matched to a property of `c` by the caller, so the
        // dereference does not see null.
        const Property& p = *c.property(name);
        if (p.type != PropertyType::Object) continue;
        auto check = [&](const Value& v) {
            // A null link, which valueFromJSON allows, holds no ObjectKey and is skipped.
            if (const ObjectKey* key = v.get<ObjectKey>(); key && !db.dynamicObject(p.objectClassName, *key))
                throw UsageError{qualified(c, p) + ": no " + p.objectClassName + " with _key " +
                                 std::to_string(key->value)};
        };
        if (const ValueList* list = value.get<ValueList>()) {
            for (const Value& element : *list) check(element);
        } else {
            check(value);
        }
    }
}

}  // namespace

Value valueFromJSON(const ObjectSchema& c, const Property& p, const Json& json) {
    // Example message: an optional non-list property gets "C.p is an optional <type>, got <json>".
    // For a list, the offending element is shown rather than the whole array.
    auto mismatch = [&](const Json& given) {
        return UsageError{qualified(c, p) + " is " + (p.isOptional && !p.isList ? "an optional " : "a ") +
                          typeDescription(p) + ", got " + given.dump()};
    };
    if (json.is_null()) {
        // A single link may always be null, to clear it. A list takes an empty array instead, and
        // a required non-link property refuses null.
        if ((p.isOptional || p.type == PropertyType::Object) && !p.isList) return Value();
        throw UsageError{qualified(c, p) + " requires a value (" + typeDescription(p) + "), got null"};
    }
    if (p.isList) {
        if (!json.is_array()) throw mismatch(json);
        ValueList elements;
        for (const Json& element : json) {
            // Null elements inside a list are refused for every property type.
            auto value = element.is_null() ? std::nullopt : elementFromJSON(p, element);
            if (!value) throw mismatch(element);
            elements.push_back(std::move(*value));
        }
        return Value(std::move(elements));
    }
    if (auto value = elementFromJSON(p, json)) return std::move(*value);
    throw mismatch(json);
}

nlohmann::ordered_json objectToJSON(const objectstore::DynamicObject& object) {
    // The output is ordered_json, so `_key` comes first and the properties follow in schema order.
    nlohmann::ordered_json json;
    json["_key"] = object.key().value;
    for (const Property& p : object.objectSchema().properties) {
        // Inverse relations are not stored, and are left out of the output.
        if (!p.isPersisted()) continue;
        const Value value = object.get(p.name);
        json[p.name] = elementToJSON(value);
        // JSON text is UTF-8: a stored text that is not cannot be shown, and is worth naming.
        try {
            (void)json[p.name].dump();
        } catch (const Json::type_error&) {
            throw std::runtime_error(qualified(object.objectSchema(), p) + " of the object with _key " +
                                     std::to_string(object.key().value) + " is not valid UTF-8 text");
        }
    }
    return json;
}

int execute(const PutObject& command, CommandContext& context) {
    const bool update = command.update;
    const ObjectSchema& c = classNamed(command.className);
    std::string problem;
    // JSONReader fills `problem` with the reason when it returns nothing.
    auto parsed = foundation::JSONReader{}.read(command.json, problem);
    if (!parsed) throw UsageError{"app put: not valid JSON: " + problem};
    const Json json = std::move(*parsed);
    if (!json.is_object()) throw UsageError{"app put: JSON must be an object of property values"};

    std::vector<std::pair<std::string, Value>> values;
    std::optional<ObjectKey> givenKey;
    for (const auto& [name, member] : json.items()) {
        if (name == "_key") {
            const auto key = integerFrom(member);
            // `_key` is refused without --update before its value is looked at, so any `_key` at
            // all is refused on a plain put.
            if (!update)
                throw UsageError{"app put: _key is assigned by the store (use --update to change an object)"};
            if (!key || *key <= 0)
                throw UsageError{"app put: _key must be a positive integer, got " + member.dump()};
            givenKey = ObjectKey{*key};
            continue;
        }
        const Property* p = c.property(name);
        if (!p) throw UsageError{"unknown property " + c.className + "." + name};
        if (!p->isPersisted())
            throw UsageError{qualified(c, *p) + " is an inverse relation; set the link on " +
                             p->objectClassName};
        values.emplace_back(name, valueFromJSON(c, *p, member));
    }
    const Property* pk = c.primaryKey();
    const auto pkValue = [&]() -> std::optional<Value> {
        if (!pk) return std::nullopt;
        for (const auto& [name, value] : values)
            if (name == pk->name) return value;
        return std::nullopt;
    }();
    // The primary key is required even with --update, because it is the only way to find the
    // object when no `_key` is given.
    if (pk && !pkValue) throw UsageError{"app put: missing primary key " + qualified(c, *pk)};
    if (!pk && update && !givenKey)
        throw UsageError{"app put --update: " + c.className + " has no primary key; give the object's _key"};

    // The object to update, if any, after checking everything that depends on what is stored.
    const auto storedObject = [&](const objectstore::Database& db) {
        checkLinkTargets(db, c, values);
        std::optional<objectstore::DynamicObject> existing =
            pk ? db.dynamicObject(c.className, *pkValue) : std::nullopt;
        if (givenKey) {
            // A given `_key` takes precedence over the primary-key lookup, but the stored primary
            // key must equal the one given.
            existing = db.dynamicObject(c.className, *givenKey);
            if (!existing)
                throw UsageError{"app put --update: no " + c.className + " with _key " +
                                 std::to_string(givenKey->value)};
            if (pk && existing->get(pk->name) != *pkValue)
                throw UsageError{"app put --update: " + qualified(c, *pk) +
                                 " is the primary key and does not change (object with _key " +
                                 std::to_string(givenKey->value) + ")"};
        }
        // Without --update, givenKey is never set, so `existing` can only come from the
        // primary-key lookup and `pk` is not null here.
        if (existing && !update)
            throw UsageError{"app put: " + c.className + " with " + pk->name + " " + json[pk->name].dump() +
                             " already exists (use --update to change it)"};
        return existing;
    };
    // Opening for writing may create or migrate the file, so a put that is refused is refused first.
    checkBeforeWriting([&](const objectstore::Database& db) { storedObject(db); });

    CreatedFileGuard guard(databaseFile());
    {
        auto db = wotd::SharedDatabaseManager::openDatabase();
        std::optional<objectstore::DynamicObject> existing = storedObject(db);
        db.write([&] {
            if (existing) {
                // Only the properties named in the JSON are set; the others keep their stored
                // values.
                for (const auto& [name, value] : values) existing->set(name, value);
            } else {
                existing = db.createObject(c.className, values);
            }
        });
        // The object is printed before keep(). If printing throws, for example on invalid UTF-8, a
        // file this command created is removed again.
        context.out << objectToJSON(*existing).dump(2) << '\n';
    }
    guard.keep();
    return 0;
}

int execute(const GetObjects& command, CommandContext& context) {
    const ObjectSchema& c = classNamed(command.className);
    // KEY is parsed before the file is checked, so a malformed KEY is a usage error even when
    // there is no database.
    const std::optional<KeyArgument> key =
        command.key ? std::optional(keyArgument(c, *command.key)) : std::nullopt;
    if (!databaseExists()) {
        // Reading must not create the shared file.
        if (key) throw UsageError{"app get: no " + keyDescription(c, *key, *command.key)};
        // With no file, listing a class prints an empty array, while asking for one key is an
        // error.
        context.out << "[]\n";
        return 0;
    }
    auto db = wotd::SharedDatabaseManager::openDatabase();
    if (key) {
        const auto object = find(db, c, *key);
        if (!object) throw UsageError{"app get: no " + keyDescription(c, *key, *command.key)};
        context.out << objectToJSON(*object).dump(2) << '\n';
        return 0;
    }
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    // Objects are listed in the order dynamicObjects returns them.
    for (const auto& object : db.dynamicObjects(c.className)) all.push_back(objectToJSON(object));
    context.out << all.dump(2) << '\n';
    return 0;
}

int execute(const DeleteObject& command, CommandContext& context) {
    const ObjectSchema& c = classNamed(command.className);
    const KeyArgument key = keyArgument(c, command.key);
    // The database file is checked before it is opened, so a delete never creates it.
    if (!databaseExists()) throw UsageError{"app delete: no " + keyDescription(c, key, command.key)};
    auto db = wotd::SharedDatabaseManager::openDatabase();
    const auto object = find(db, c, key);
    if (!object) throw UsageError{"app delete: no " + keyDescription(c, key, command.key)};
    // The `_key` is read before the object is removed, for the confirmation line.
    const std::int64_t deletedKey = object->key().value;
    db.write([&] { db.remove(*object); });
    context.out << "deleted " << keyDescription(c, key, command.key) << " (_key " << deletedKey << ")\n";
    return 0;
}

}  // namespace host
