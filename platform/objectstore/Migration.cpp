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

void installClass(Connection& c, const ObjectSchema& fresh) {
    for (const auto& sql : createStatements(fresh)) c.exec(sql);
    std::string columns = "\"_key\"";
    for (const auto& p : fresh.properties)
        if (p.isPersisted() && !p.isList) columns += ", " + quoteIdentifier(p.name);
    run(c, "INSERT INTO " + quoteIdentifier(fresh.className) + " (" + columns + ") SELECT " + columns +
               " FROM " + staged(fresh.className));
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
    for (const auto& fresh : target.classes) checkPrimaryKeyUnique(c, fresh);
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
