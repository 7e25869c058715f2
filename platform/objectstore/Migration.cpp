#include "platform/objectstore/Migration.h"

#include <sqlite3.h>

#include <map>

#include "platform/objectstore/Error.h"
#include "platform/objectstore/Migrator.h"
#include "platform/objectstore/SessionImpl.h"
#include "platform/objectstore/TableLayout.h"

namespace objectstore {

using detail::kStagingPrefix;
using detail::quoteIdentifier;

struct Migration::Impl {
    std::shared_ptr<detail::Session> session;
    detail::Connection& connection;
    const Schema& oldSchema;
    const Schema& newSchema;
    std::map<std::string, std::shared_ptr<const ObjectSchema>, std::less<>> oldClasses, newClasses;

    const std::filesystem::path& file() const { return connection.file(); }
    std::string staged(std::string_view name) const {
        return quoteIdentifier(std::string(kStagingPrefix) + std::string(name));
    }
};

namespace {

void run(detail::Connection& c, const std::string& sql, const std::vector<detail::SqlValue>& bindings = {}) {
    detail::Statement s(c.get(), sql, c.file(), false);
    for (std::size_t i = 0; i < bindings.size(); ++i) s.bind(static_cast<int>(i) + 1, bindings[i]);
    while (s.step()) {
    }
}

detail::SqlValue initialSql(const Property& p, const std::string& className) {
    return detail::toSql(defaultValue(p), p, className);
}

}  // namespace

const Schema& Migration::oldSchema() const {
    return impl_.oldSchema;
}
const Schema& Migration::newSchema() const {
    return impl_.newSchema;
}

void Migration::enumerateObjects(std::string_view className,
                                 const std::function<void(const DynamicObject*, DynamicObject*)>& block) {
    auto old = impl_.oldClasses.find(className);
    if (old == impl_.oldClasses.end()) return;
    auto fresh = impl_.newClasses.find(className);
    std::vector<ObjectKey> keys;
    {
        detail::Statement s(impl_.connection.get(),
                            "SELECT \"_key\" FROM " + quoteIdentifier(className) + " ORDER BY \"_key\"",
                            impl_.file(), false);
        while (s.step()) keys.push_back(ObjectKey{s.columnInt(0)});
    }
    const detail::TableSet oldTables{"", false};
    const detail::TableSet newTables{std::string(kStagingPrefix), true};
    for (ObjectKey key : keys) {
        const DynamicObject oldObject(impl_.session, old->second, oldTables, key);
        if (fresh != impl_.newClasses.end() && impl_.session->exists(newTables, className, key)) {
            DynamicObject newObject(impl_.session, fresh->second, newTables, key);
            block(&oldObject, &newObject);
        } else {
            block(&oldObject, nullptr);
        }
    }
}

void Migration::renameProperty(std::string_view className, std::string_view oldName,
                               std::string_view newName) {
    const std::string cls(className);
    auto old = impl_.oldClasses.find(className);
    auto fresh = impl_.newClasses.find(className);
    if (old == impl_.oldClasses.end() || fresh == impl_.newClasses.end())
        throw Error("renameProperty: class " + cls + " is not in both the old and the new schema",
                    impl_.file());
    const Property* from = old->second->property(oldName);
    const Property* to = fresh->second->property(newName);
    if (!from || !from->isPersisted())
        throw Error("renameProperty: the old " + cls + " has no property " + std::string(oldName),
                    impl_.file());
    if (!to || !to->isPersisted())
        throw Error("renameProperty: the new " + cls + " has no property " + std::string(newName),
                    impl_.file());
    if (!detail::sameStorage(*from, *to))
        throw Error("renameProperty: " + cls + "." + std::string(oldName) + " and " + std::string(newName) +
                        " have different types",
                    impl_.file());
    const std::string stage = impl_.staged(cls);
    const std::string oldTable = quoteIdentifier(cls);
    if (!to->isList) {
        std::string value = "(SELECT " + quoteIdentifier(from->name) + " FROM " + oldTable +
                            " AS o WHERE o.\"_key\" = " + stage + ".\"_key\")";
        std::vector<detail::SqlValue> bindings;
        if (!to->isOptional && to->type != PropertyType::Object) {
            value = "COALESCE(" + value + ", ?)";
            bindings.push_back(initialSql(*to, cls));
        }
        run(impl_.connection,
            "UPDATE " + stage + " SET " + quoteIdentifier(to->name) + " = " + value +
                " WHERE \"_key\" IN (SELECT \"_key\" FROM " + oldTable + ")",
            bindings);
        return;
    }
    const std::string element = quoteIdentifier(detail::listElementColumn(*to));
    const std::string newList = impl_.staged(detail::listTableName(cls, to->name));
    run(impl_.connection,
        "DELETE FROM " + newList + " WHERE \"owner\" IN (SELECT \"_key\" FROM " + oldTable + ")");
    run(impl_.connection, "INSERT INTO " + newList + " (\"owner\", \"position\", " + element +
                              ") SELECT \"owner\", \"position\", " + element + " FROM " +
                              quoteIdentifier(detail::listTableName(cls, from->name)) +
                              " WHERE \"owner\" IN (SELECT \"_key\" FROM " + stage + ")");
}

void Migration::deleteObject(DynamicObject& newObject) {
    if (newObject.tables().prefix != kStagingPrefix)
        throw Error("deleteObject: only the new object of a migration can be deleted", impl_.file());
    // Its list rows and references to it are dropped when the migration ends.
    run(impl_.connection,
        "DELETE FROM " + impl_.staged(newObject.objectSchema().className) + " WHERE \"_key\" = ?",
        {newObject.key().value});
}

DynamicObject Migration::createObject(std::string_view className,
                                      const std::vector<std::pair<std::string, Value>>& values) {
    auto fresh = impl_.newClasses.find(className);
    if (fresh == impl_.newClasses.end())
        throw Error("createObject: class " + std::string(className) + " is not in the new schema",
                    impl_.file());
    const ObjectSchema& c = *fresh->second;
    std::string columns, placeholders;
    std::vector<detail::SqlValue> bindings;
    for (const auto& p : c.properties) {
        if (!p.isPersisted() || p.isList) continue;
        columns += (columns.empty() ? "" : ", ") + quoteIdentifier(p.name);
        placeholders += placeholders.empty() ? "?" : ", ?";
        bindings.push_back(initialSql(p, c.className));
    }
    const std::string stage = impl_.staged(c.className);
    run(impl_.connection,
        columns.empty() ? "INSERT INTO " + stage + " DEFAULT VALUES"
                        : "INSERT INTO " + stage + " (" + columns + ") VALUES (" + placeholders + ")",
        bindings);
    DynamicObject object(impl_.session, fresh->second, detail::TableSet{std::string(kStagingPrefix), true},
                         ObjectKey{sqlite3_last_insert_rowid(impl_.connection.get())});
    for (const auto& p : c.properties) {
        if (p.isList && p.isPersisted() && !p.initialValue.isNull()) object.set(p.name, p.initialValue);
    }
    for (const auto& [name, value] : values) object.set(name, value);
    return object;
}

namespace {

// The old and new form of a class, or nullptrs when either schema lacks it.
struct ClassForms {
    const ObjectSchema* old = nullptr;
    const ObjectSchema* fresh = nullptr;
};

ClassForms formsOf(const Migration::Impl& impl, std::string_view className) {
    auto old = impl.oldClasses.find(className);
    auto fresh = impl.newClasses.find(className);
    if (old == impl.oldClasses.end() || fresh == impl.newClasses.end()) return {};
    return {old->second.get(), fresh->second.get()};
}

const Property& newProperty(const Migration::Impl& impl, const ObjectSchema& c, std::string_view name,
                            std::string_view step) {
    const Property* p = c.property(name);
    if (!p || !p->isPersisted())
        throw Error(std::string(step) + ": the new " + c.className + " has no property " + std::string(name),
                    impl.file());
    return *p;
}

detail::SqlValue sqlFor(const Migration::Impl& impl, const Value& v, const Property& p, const std::string& cls) {
    try {
        return detail::toSql(v, p, cls);
    } catch (const Error& e) {
        throw Error(e.what(), impl.file());
    }
}

// Rows of the new form that belong to objects of the old file.
std::string ofOldObjects(const std::string& className) {
    return "\"_key\" IN (SELECT \"_key\" FROM " + quoteIdentifier(className) + ")";
}

// Whether a value as DynamicObject::get gives it has the kind of the property (see copyFitting).
bool fitsKind(const Value& v, const Property& p) {
    switch (p.type) {
        case PropertyType::Int:
        case PropertyType::Int16:
            return v.get<std::int64_t>() != nullptr;
        case PropertyType::Bool:
            return v.get<bool>() != nullptr;
        case PropertyType::Double:
        case PropertyType::Float:
            return v.get<double>() != nullptr;
        case PropertyType::String:
            return v.get<std::string>() != nullptr;
        case PropertyType::Data:
            return v.get<foundation::Data>() != nullptr;
        case PropertyType::Date:
            return v.get<foundation::Date>() != nullptr;
        case PropertyType::UUID:
            return v.get<foundation::UUID>() != nullptr;
        case PropertyType::Object:
            return v.get<ObjectKey>() != nullptr;
        case PropertyType::LinkingObjects:
            return false;
    }
    return false;
}

// The kind that DynamicObject::get gives a stored value of a column of type `old`, as SQL over `v`;
// nullopt where SQL cannot tell (text in a UUID column is a UUID only when it parses).
std::optional<std::string> kindSql(PropertyType old, const std::string& v) {
    if (old == PropertyType::UUID) return std::nullopt;
    std::string integer = "'int'";
    if (old == PropertyType::Bool) integer = "CASE WHEN " + v + " IN (0, 1) THEN 'bool' ELSE 'int' END";
    if (old == PropertyType::Double || old == PropertyType::Float) integer = "'double'";
    if (old == PropertyType::Date) integer = "'date'";
    if (old == PropertyType::Object) integer = "'key'";
    const std::string real = old == PropertyType::Date ? "'date'" : "'double'";
    return "CASE typeof(" + v + ") WHEN 'integer' THEN " + integer + " WHEN 'real' THEN " + real +
           " WHEN 'text' THEN 'string' WHEN 'blob' THEN 'data' END";
}

// The kind a property takes and the SQL that stores such a value in it; nullopt where storing needs more
// than SQL can do (range checks, float rounding, canonical UUID text).
std::optional<std::pair<std::string, std::string>> storedAs(PropertyType type, const std::string& v) {
    switch (type) {
        case PropertyType::Int:
            return std::pair{std::string("'int'"), v};
        case PropertyType::Bool:
            return std::pair{std::string("'bool'"), v};
        case PropertyType::Double:
            return std::pair{std::string("'double'"), "CAST(" + v + " AS REAL)"};
        case PropertyType::Date:
            return std::pair{std::string("'date'"), "CAST(" + v + " AS REAL)"};
        case PropertyType::String:
            return std::pair{std::string("'string'"), v};
        case PropertyType::Data:
            return std::pair{std::string("'data'"), v};
        case PropertyType::Object:
            return std::pair{std::string("'key'"), v};
        default:
            return std::nullopt;
    }
}

}  // namespace

void Migration::setAll(std::string_view className, std::string_view property, const Value& value) {
    const ClassForms forms = formsOf(impl_, className);
    if (!forms.fresh) return;
    const std::string cls(className);
    const Property& p = newProperty(impl_, *forms.fresh, property, "setAll");
    const std::string stage = impl_.staged(cls);
    if (!p.isList) {
        const std::string column = quoteIdentifier(p.name);
        run(impl_.connection,
            "UPDATE " + stage + " SET " + column + " = ?1 WHERE " + ofOldObjects(cls) + " AND " + column +
                " IS NOT ?1",
            {sqlFor(impl_, value, p, cls)});
        return;
    }
    const ValueList* elements = value.get<ValueList>();
    if (!elements && !value.isNull())
        throw Error("setAll: a " + std::string(value.kindName()) + " value does not fit the list " + cls + "." +
                        p.name,
                    impl_.file());
    const std::string list = impl_.staged(detail::listTableName(cls, p.name));
    run(impl_.connection, "DELETE FROM " + list + " WHERE \"owner\" IN (SELECT \"_key\" FROM " +
                              quoteIdentifier(cls) + ")");
    std::int64_t position = 0;
    for (const Value& e : elements ? *elements : ValueList{}) {
        run(impl_.connection,
            "INSERT INTO " + list + " (\"owner\", \"position\", " + quoteIdentifier(detail::listElementColumn(p)) +
                ") SELECT \"_key\", ?, ? FROM " + stage + " WHERE " + ofOldObjects(cls),
            {position++, sqlFor(impl_, e, p, cls)});
    }
}

void Migration::copyFitting(std::string_view className, std::string_view oldName, std::string_view newName) {
    const ClassForms forms = formsOf(impl_, className);
    if (!forms.fresh) return;
    const std::string cls(className);
    const Property& to = newProperty(impl_, *forms.fresh, newName, "copyFitting");
    if (to.isList) throw Error("copyFitting: " + cls + "." + to.name + " is a list", impl_.file());
    const Property* from = forms.old->property(oldName);
    if (!from || !from->isPersisted() || from->isList) return;
    const std::string v = "o." + quoteIdentifier(from->name);
    const auto kind = kindSql(from->type, v);
    const auto stored = storedAs(to.type, v);
    if (!kind || !stored) {
        convertEach(className, {std::string(oldName)}, newName, [&](const std::vector<Value>& old) {
            return !old[0].isNull() && fitsKind(old[0], to) ? std::optional<Value>(old[0]) : std::nullopt;
        });
        return;
    }
    const std::string stage = impl_.staged(cls);
    run(impl_.connection, "UPDATE " + stage + " SET " + quoteIdentifier(to.name) + " = " + stored->second +
                              " FROM " + quoteIdentifier(cls) + " AS o WHERE o.\"_key\" = " + stage +
                              ".\"_key\" AND " + *kind + " = " + stored->first);
}

void Migration::numberInStoredOrder(std::string_view className, std::string_view property) {
    const ClassForms forms = formsOf(impl_, className);
    if (!forms.fresh) return;
    const std::string cls(className);
    const Property& p = newProperty(impl_, *forms.fresh, property, "numberInStoredOrder");
    if (p.isList || (p.type != PropertyType::Int && p.type != PropertyType::Int16))
        throw Error("numberInStoredOrder: " + cls + "." + p.name + " is not an integer", impl_.file());
    const std::string stage = impl_.staged(cls);
    run(impl_.connection, "UPDATE " + stage + " SET " + quoteIdentifier(p.name) +
                              " = numbered.n FROM (SELECT \"_key\", row_number() OVER (ORDER BY \"_key\") - 1 AS n FROM " +
                              stage + " WHERE " + ofOldObjects(cls) + ") AS numbered WHERE numbered.\"_key\" = " +
                              stage + ".\"_key\"");
}

void Migration::deleteTextDuplicates(std::string_view className, std::string_view oldName) {
    const ClassForms forms = formsOf(impl_, className);
    if (!forms.fresh) return;
    const Property* key = forms.old->property(oldName);
    if (!key || !key->isPersisted() || key->isList) return;
    const std::string cls(className);
    const std::string stage = impl_.staged(cls);
    const std::string column = "o." + quoteIdentifier(key->name);
    run(impl_.connection,
        "DELETE FROM " + stage + " WHERE \"_key\" IN (SELECT \"_key\" FROM (SELECT o.\"_key\", row_number() OVER "
        "(PARTITION BY " + column + " ORDER BY o.\"_key\") AS n FROM " + quoteIdentifier(cls) + " AS o WHERE typeof(" +
            column + ") = 'text' AND o.\"_key\" IN (SELECT \"_key\" FROM " + stage + ")) WHERE n > 1)");
}

void Migration::convertEach(std::string_view className, const std::vector<std::string>& oldProperties,
                            std::string_view property,
                            const std::function<std::optional<Value>(const std::vector<Value>& old)>& convert) {
    const ClassForms forms = formsOf(impl_, className);
    if (!forms.fresh) return;
    const std::string cls(className);
    const Property& to = newProperty(impl_, *forms.fresh, property, "convertEach");
    if (to.isList) throw Error("convertEach: " + cls + "." + to.name + " is a list", impl_.file());
    std::vector<const Property*> inputs;
    std::string columns = "\"_key\"";
    for (const auto& name : oldProperties) {
        const Property* p = forms.old->property(name);
        if (p && (!p->isPersisted() || p->isList)) p = nullptr;
        inputs.push_back(p);
        columns += ", " + (p ? quoteIdentifier(p->name) : std::string("NULL"));
    }
    const std::string stage = impl_.staged(cls);
    std::vector<std::pair<std::int64_t, detail::SqlValue>> changes;
    {
        detail::Statement s(impl_.connection.get(),
                            "SELECT " + columns + " FROM " + quoteIdentifier(cls) + " WHERE \"_key\" IN (SELECT \"_key\" FROM " +
                                stage + ") ORDER BY \"_key\"",
                            impl_.file(), false);
        std::vector<Value> old(inputs.size());
        while (s.step()) {
            for (std::size_t i = 0; i < inputs.size(); ++i)
                old[i] = inputs[i] ? detail::fromColumn(s, static_cast<int>(i) + 1, inputs[i]->type) : Value();
            if (auto value = convert(old)) changes.emplace_back(s.columnInt(0), sqlFor(impl_, *value, to, cls));
        }
    }
    detail::Statement update(impl_.connection.get(),
                             "UPDATE " + stage + " SET " + quoteIdentifier(to.name) + " = ? WHERE \"_key\" = ?",
                             impl_.file(), false);
    for (const auto& [key, value] : changes) {
        update.bind(1, value);
        update.bind(2, key);
        while (update.step()) {
        }
        update.reset();
    }
}

namespace detail {

namespace {

std::string staged(std::string_view name) {
    return quoteIdentifier(std::string(kStagingPrefix) + std::string(name));
}

// Stages the new form of a class and copies what the old form holds in the same storage.
void stageClass(Connection& c, const ObjectSchema& fresh, const ObjectSchema* old) {
    for (const auto& sql : createStagingStatements(fresh, kStagingPrefix)) c.exec(sql);
    if (!old) return;
    std::string columns = "\"_key\"", exprs = "\"_key\"";
    std::vector<SqlValue> bindings;
    for (const auto& p : fresh.properties) {
        if (!p.isPersisted() || p.isList) continue;
        columns += ", " + quoteIdentifier(p.name);
        const Property* o = old->property(p.name);
        if (o && !o->isList && sameStorage(*o, p)) {
            if (o->isOptional && !p.isOptional && p.type != PropertyType::Object) {
                exprs += ", COALESCE(" + quoteIdentifier(p.name) + ", ?)";
                bindings.push_back(initialSql(p, fresh.className));
            } else {
                exprs += ", " + quoteIdentifier(p.name);
            }
        } else {
            exprs += ", ?";
            bindings.push_back(initialSql(p, fresh.className));
        }
    }
    run(c,
        "INSERT INTO " + staged(fresh.className) + " (" + columns + ") SELECT " + exprs + " FROM " +
            quoteIdentifier(fresh.className),
        bindings);
    for (const auto& p : fresh.properties) {
        if (!p.isPersisted() || !p.isList) continue;
        const Property* o = old->property(p.name);
        if (!o || !sameStorage(*o, p)) continue;
        const std::string element = quoteIdentifier(listElementColumn(p));
        const std::string list = listTableName(fresh.className, p.name);
        run(c, "INSERT INTO " + staged(list) + " (\"owner\", \"position\", " + element +
                   ") SELECT \"owner\", \"position\", " + element + " FROM " + quoteIdentifier(list));
    }
}

// Deleted objects leave no trace: list rows of and to them go, links to them are cleared.
void dropDanglingReferences(Connection& c, const ObjectSchema& fresh) {
    const std::string table = staged(fresh.className);
    for (const auto& p : fresh.properties) {
        if (!p.isPersisted() || p.type != PropertyType::Object) continue;
        const std::string target = staged(p.objectClassName);
        if (!p.isList) {
            run(c, "UPDATE " + table + " SET " + quoteIdentifier(p.name) + " = NULL WHERE " +
                       quoteIdentifier(p.name) + " IS NOT NULL AND " + quoteIdentifier(p.name) +
                       " NOT IN (SELECT \"_key\" FROM " + target + ")");
        }
    }
    for (const auto& p : fresh.properties) {
        if (!p.isPersisted() || !p.isList) continue;
        std::string sql = "DELETE FROM " + staged(listTableName(fresh.className, p.name)) +
                          " WHERE \"owner\" NOT IN (SELECT \"_key\" FROM " + table + ")";
        if (p.type == PropertyType::Object)
            sql += " OR \"target\" NOT IN (SELECT \"_key\" FROM " + staged(p.objectClassName) + ")";
        run(c, sql);
    }
}

void checkPrimaryKeyUnique(Connection& c, const ObjectSchema& fresh) {
    const Property* pk = fresh.primaryKey();
    if (!pk) return;
    Statement s(c.get(),
                "SELECT " + quoteIdentifier(pk->name) + ", COUNT(*) FROM " + staged(fresh.className) +
                    " WHERE " + quoteIdentifier(pk->name) + " IS NOT NULL GROUP BY " +
                    quoteIdentifier(pk->name) + " HAVING COUNT(*) > 1 LIMIT 1",
                c.file(), false);
    if (s.step()) {
        const Value v = fromColumn(s, 0, pk->type);
        throw Error("primary key " + fresh.className + "." + pk->name +
                        " is not unique after the migration: " + v.description() + " is held by " +
                        std::to_string(s.columnInt(1)) + " objects",
                    c.file());
    }
}

// The final tables, filled from the staged ones; indexes are built once they are filled. The primary key's
// UNIQUE constraint checks the keys as the rows go in (checkPrimaryKeyUnique then names the duplicate).
void installClass(Connection& c, const ObjectSchema& fresh) {
    for (const auto& sql : createTableStatements(fresh)) c.exec(sql);
    std::string columns = "\"_key\"";
    for (const auto& p : fresh.properties)
        if (p.isPersisted() && !p.isList) columns += ", " + quoteIdentifier(p.name);
    try {
        run(c, "INSERT INTO " + quoteIdentifier(fresh.className) + " (" + columns + ") SELECT " + columns +
                   " FROM " + staged(fresh.className));
    } catch (const Error& e) {
        if (e.sqliteCode == SQLITE_CONSTRAINT_UNIQUE) checkPrimaryKeyUnique(c, fresh);
        throw;
    }
    for (const auto& p : fresh.properties) {
        if (!p.isPersisted() || !p.isList) continue;
        const std::string element = quoteIdentifier(listElementColumn(p));
        const std::string list = listTableName(fresh.className, p.name);
        // Positions become dense again (0, 1, 2, ... per owner) after deletions.
        run(c,
            "INSERT INTO " + quoteIdentifier(list) + " (\"owner\", \"position\", " + element +
                ") SELECT \"owner\", row_number() OVER (PARTITION BY \"owner\" ORDER BY \"position\") - 1, " +
                element + " FROM " + staged(list));
        c.exec("DROP TABLE " + staged(list));
    }
    c.exec("DROP TABLE " + staged(fresh.className));
    for (const auto& sql : createIndexStatements(fresh)) c.exec(sql);
}

}  // namespace

void runMigration(const std::shared_ptr<Session>& session, const Schema& stored, std::uint64_t oldVersion,
                  const Configuration& configuration) {
    Connection& c = *session->impl().connection;
    const Schema& target = session->schema();
    for (const auto& fresh : target.classes) stageClass(c, fresh, stored.objectSchema(fresh.className));

    if (configuration.migrationBlock) {
        Migration::Impl impl{session, c, stored, target, {}, {}};
        for (const auto& o : stored.classes)
            impl.oldClasses.emplace(o.className, std::make_shared<const ObjectSchema>(o));
        for (const auto& n : target.classes)
            impl.newClasses.emplace(n.className, session->sharedObjectSchema(n.className));
        Migration migration(impl);
        configuration.migrationBlock(migration, oldVersion);
    }

    for (const auto& fresh : target.classes) dropDanglingReferences(c, fresh);
    for (const auto& old : stored.classes) {
        for (const auto& p : old.properties)
            if (p.isList) c.exec("DROP TABLE " + quoteIdentifier(listTableName(old.className, p.name)));
        c.exec("DROP TABLE " + quoteIdentifier(old.className));
    }
    for (const auto& fresh : target.classes) installClass(c, fresh);
    {
        Statement check(c.get(), "PRAGMA foreign_key_check", c.file(), false);
        if (check.step())
            throw Error("the migration left a reference to a missing object in table " + check.columnText(0),
                        c.file());
    }
    c.exec("PRAGMA user_version = " + std::to_string(configuration.schemaVersion));
}

}  // namespace detail

}  // namespace objectstore
