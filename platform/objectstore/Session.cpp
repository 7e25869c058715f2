#include "platform/objectstore/Session.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/objectstore/Error.h"
#include "platform/objectstore/SessionImpl.h"
#include "platform/objectstore/TableLayout.h"

namespace objectstore::detail {

// ---- compiled schemas ---------------------------------------------------------------------------------

std::string fingerprint(const Schema& schema) {
    std::string out;
    out.reserve(4096);
    for (const auto& c : schema.classes) {
        out += c.className;
        out += '{';
        for (const auto& p : c.properties) {
            out += p.name;
            out += ':';
            out += std::to_string(static_cast<int>(p.type));
            out += p.isOptional ? '?' : '-';
            out += p.isList ? 'L' : '-';
            out += p.isPrimaryKey ? 'P' : '-';
            out += p.isIndexed ? 'I' : '-';
            out += p.objectClassName;
            out += '/';
            out += p.linkOriginPropertyName;
            out += '=';
            out += p.initialValue.description();
            out += ';';
        }
        out += '}';
    }
    return out;
}

namespace {

ClassInfo compileClass(const ObjectSchema& c) {
    ClassInfo info;
    info.schema = std::make_shared<const ObjectSchema>(c);
    info.table = quoteIdentifier(c.className);
    std::string columnList, placeholders, assignments;
    for (std::size_t i = 0; i < c.properties.size(); ++i) {
        const auto& p = c.properties[i];
        if (!p.isPersisted()) continue;
        if (p.isList) {
            const std::string list = quoteIdentifier(listTableName(c.className, p.name));
            const std::string element = quoteIdentifier(listElementColumn(p));
            info.lists.push_back(i);
            info.listTables.push_back(list);
            info.listSelectSql.push_back("SELECT " + element + " FROM " + list +
                                         " WHERE \"owner\" = ? ORDER BY \"position\"");
            info.listDeleteSql.push_back("DELETE FROM " + list + " WHERE \"owner\" = ?");
            info.listInsertSql.push_back("INSERT INTO " + list + " (\"owner\", \"position\", " + element +
                                         ") VALUES (?, ?, ?)");
            continue;
        }
        if (p.isPrimaryKey) info.primaryKey = i;
        info.columns.push_back(i);
        const std::string col = quoteIdentifier(p.name);
        columnList += (columnList.empty() ? "" : ", ") + col;
        placeholders += placeholders.empty() ? "?" : ", ?";
        assignments += (assignments.empty() ? "" : ", ") + col + " = ?";
    }
    info.selectSql = "SELECT " + (columnList.empty() ? std::string("\"_key\"") : columnList) + " FROM " +
                     info.table + " WHERE \"_key\" = ?";
    info.insertSql = columnList.empty() ? "INSERT INTO " + info.table + " DEFAULT VALUES"
                                        : "INSERT INTO " + info.table + " (" + columnList + ") VALUES (" +
                                              placeholders + ")";
    info.updateSql =
        assignments.empty() ? "" : "UPDATE " + info.table + " SET " + assignments + " WHERE \"_key\" = ?";
    info.deleteSql = "DELETE FROM " + info.table + " WHERE \"_key\" = ?";
    info.existsSql = "SELECT 1 FROM " + info.table + " WHERE \"_key\" = ?";
    if (info.primaryKey) {
        const Property& key = c.properties[*info.primaryKey];
        const std::string exact =
            "SELECT \"_key\" FROM " + info.table + " WHERE " + quoteIdentifier(key.name) + " = ?1";
        // A UUID key is found whatever the case of its stored text (other writers may store lower case):
        // the indexed exact match first, the case-blind scan only when it finds nothing.
        info.findByPrimaryKeySql = key.type == PropertyType::UUID
                                       ? exact + " UNION ALL " + exact + " COLLATE NOCASE LIMIT 1"
                                       : exact + " LIMIT 1";
    }
    return info;
}

}  // namespace

std::shared_ptr<const CompiledSchema> compile(const Schema& schema, const std::string& print) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const CompiledSchema>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(print); it != cache.end()) return it->second;
    auto compiled = std::make_shared<CompiledSchema>();
    compiled->schema = schema;
    compiled->fingerprint = print;
    for (const auto& c : schema.classes) {
        if (compiled->byName.count(c.className)) throw Error("class " + c.className + " is declared twice");
        compiled->byName.emplace(c.className, compiled->classes.size());
        compiled->classes.push_back(compileClass(c));
    }
    cache.emplace(print, compiled);
    return compiled;
}

// ---- session ------------------------------------------------------------------------------------------

const ClassInfo& Session::Impl::info(std::string_view className) const {
    if (const ClassInfo* i = compiled->find(className)) return *i;
    throw Error("class " + std::string(className) + " is not in the schema", path);
}

void Session::Impl::requireWrite(std::string_view what) const {
    if (!write) throw Error(std::string(what) + " outside a write transaction", path);
}

void Session::Impl::releaseConnection() noexcept {
    if (!connection) return;
    if (keep && keep->openedBy != ::getpid()) {
        // A forked child must neither use nor close its parent's connection.
        (void)connection.release();
        return;
    }
    try {
        if (keep && changedFile) KeptConnections::shared().fileWritten(keep->key.file);
        if (keep && !changedFile && sqlite3_get_autocommit(connection->get())) {
            KeptConnections::shared().keep(std::move(*keep), std::move(connection));
            return;
        }
    } catch (...) {
    }
    connection.reset();
}

Session::Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Session::~Session() {
    impl_->write.reset();  // rolls back an uncommitted transaction before the connection closes
    impl_->read.reset();
    impl_->releaseConnection();
}

const Schema& Session::schema() const {
    return impl_->compiled->schema;
}
const std::filesystem::path& Session::path() const {
    return impl_->path;
}
const ObjectSchema& Session::objectSchema(std::string_view className) const {
    return *impl_->info(className).schema;
}
std::shared_ptr<const ObjectSchema> Session::sharedObjectSchema(std::string_view className) const {
    return impl_->info(className).schema;
}

void Session::checkTypedClass(const ObjectSchema& typed, const void* identity) {
    auto& checked = impl_->checkedTypes;
    if (std::find(checked.begin(), checked.end(), identity) != checked.end()) return;
    const ObjectSchema& declared = *impl_->info(typed.className).schema;
    if (declared.properties.size() != typed.properties.size())
        throw Error("class " + typed.className + " differs from the database's declaration", impl_->path);
    for (std::size_t i = 0; i < typed.properties.size(); ++i) {
        const auto &a = typed.properties[i], &b = declared.properties[i];
        if (a.name != b.name || a.type != b.type || a.isList != b.isList || a.isOptional != b.isOptional)
            throw Error(
                "class " + typed.className + " differs from the database's declaration at property " + a.name,
                impl_->path);
    }
    checked.push_back(identity);
}

namespace {

const Property& propertyOrThrow(const ObjectSchema& c, std::string_view name,
                                const std::filesystem::path& file) {
    if (const Property* p = c.property(name)) return *p;
    throw Error("class " + c.className + " has no property " + std::string(name), file);
}

void bindAll(Statement& s, const std::vector<SqlValue>& values, int first = 1) {
    for (std::size_t i = 0; i < values.size(); ++i) s.bind(first + static_cast<int>(i), values[i]);
}

// SELECT ... FROM table WHERE conditions ORDER BY ..., with its bindings in textual order.
struct SqlText {
    std::string sql;
    std::vector<SqlValue> bindings;
};

void appendWhere(const ClassInfo& info, const Query& q, SqlText& out);

void appendSelectQuery(const ClassInfo& info, const Query& q, const std::string& column, SqlText& out) {
    out.sql += "SELECT " + column + " FROM " + info.table;
    appendWhere(info, q, out);
    out.sql += " ORDER BY ";
    if (q.sort)
        out.sql += quoteIdentifier(q.sort->property) +
                   (q.sort->order == SortOrder::ascending ? " ASC, " : " DESC, ");
    out.sql += "\"_key\" ASC";
    if (q.limit) {
        out.sql += " LIMIT ?";
        out.bindings.emplace_back(std::in_place_type<std::int64_t>, static_cast<std::int64_t>(*q.limit));
    }
}

void appendKeysQuery(const ClassInfo& info, const Query& q, SqlText& out) {
    appendSelectQuery(info, q, "\"_key\"", out);
}

void appendWhere(const ClassInfo& info, const Query& q, SqlText& out) {
    bool first = true;
    for (const auto& c : q.conditions) {
        out.sql += first ? " WHERE (" : " AND (";
        out.sql += c.sql + ")";
        out.bindings.insert(out.bindings.end(), c.bindings.begin(), c.bindings.end());
        first = false;
    }
    if (q.within) {
        out.sql += first ? " WHERE " : " AND ";
        out.sql += "\"_key\" IN (";
        appendKeysQuery(info, *q.within, out);
        out.sql += ")";
    }
}

}  // namespace

Condition Session::equals(std::string_view className, std::string_view property, const Value& value) const {
    const auto& c = *impl_->info(className).schema;
    const Property& p = propertyOrThrow(c, property, impl_->path);
    if (p.isList || !p.isPersisted())
        throw Error("cannot filter " + c.className + " by the list property " + p.name, impl_->path);
    if (value.isNull()) return Condition{quoteIdentifier(p.name) + " IS NULL", {}};
    try {
        // UUID text compares without case: other writers may store lower or mixed case.
        const char* comparison = p.type == PropertyType::UUID ? " = ? COLLATE NOCASE" : " = ?";
        return Condition{quoteIdentifier(p.name) + comparison, {toSql(value, p, c.className)}};
    } catch (const Error& e) {
        throw Error(std::string("filter: ") + e.what(), impl_->path);
    }
}

Condition Session::compares(std::string_view className, std::string_view property, Comparison comparison,
                            const Value& value) const {
    if (comparison == Comparison::equal) return equals(className, property, value);
    const auto& c = *impl_->info(className).schema;
    const Property& p = propertyOrThrow(c, property, impl_->path);
    if (p.isList || !p.isPersisted())
        throw Error("cannot compare " + c.className + " by the list property " + p.name, impl_->path);
    if (value.isNull())
        throw Error("filter: no value to compare " + c.className + "." + p.name + " with", impl_->path);
    std::string op = comparison == Comparison::less          ? " < ?"
                     : comparison == Comparison::lessOrEqual ? " <= ?"
                     : comparison == Comparison::greater     ? " > ?"
                                                             : " >= ?";
    if (p.type == PropertyType::UUID) op += " COLLATE NOCASE";
    try {
        return Condition{quoteIdentifier(p.name) + op, {toSql(value, p, c.className)}};
    } catch (const Error& e) {
        throw Error(std::string("filter: ") + e.what(), impl_->path);
    }
}

Condition Session::linkingTo(std::string_view originClass, std::string_view originProperty,
                             ObjectKey target) const {
    const auto& c = *impl_->info(originClass).schema;
    const Property& p = propertyOrThrow(c, originProperty, impl_->path);
    if (p.type != PropertyType::Object)
        throw Error(c.className + "." + p.name + " is not a link or list of objects", impl_->path);
    if (!p.isList) return Condition{quoteIdentifier(p.name) + " = ?", {target.value}};
    return Condition{"\"_key\" IN (SELECT \"owner\" FROM " +
                         quoteIdentifier(listTableName(c.className, p.name)) + " WHERE \"target\" = ?)",
                     {target.value}};
}

void Session::checkSortable(std::string_view className, std::string_view property) const {
    const auto& c = *impl_->info(className).schema;
    const Property& p = propertyOrThrow(c, property, impl_->path);
    if (p.isList || !p.isPersisted())
        throw Error("cannot sort " + c.className + " by the list property " + p.name, impl_->path);
}

std::size_t Session::count(const Query& q) {
    const ClassInfo& info = impl_->info(q.className);
    SqlText text;
    if (q.limit) {
        text.sql = "SELECT COUNT(*) FROM (";
        appendKeysQuery(info, q, text);
        text.sql += ")";
    } else {
        text.sql = "SELECT COUNT(*) FROM " + info.table;
        appendWhere(info, q, text);
    }
    auto s = impl_->connection->cached(text.sql);
    bindAll(*s, text.bindings);
    return s->step() ? static_cast<std::size_t>(s->columnInt(0)) : 0;
}

std::optional<ObjectKey> Session::keyAt(const Query& q, std::size_t index) {
    if (q.limit && index >= *q.limit) return std::nullopt;
    const ClassInfo& info = impl_->info(q.className);
    Query unlimited = q;
    unlimited.limit.reset();
    SqlText text;
    appendKeysQuery(info, unlimited, text);
    text.sql += " LIMIT 1 OFFSET ?";
    text.bindings.emplace_back(std::in_place_type<std::int64_t>, static_cast<std::int64_t>(index));
    auto s = impl_->connection->cached(text.sql);
    bindAll(*s, text.bindings);
    if (!s->step()) return std::nullopt;
    return ObjectKey{s->columnInt(0)};
}

void Session::visitColumn(const Query& q, std::string_view property,
                          const std::function<bool(const Value&)>& visit) {
    const ClassInfo& info = impl_->info(q.className);
    const Property& p = propertyOrThrow(*info.schema, property, impl_->path);
    if (p.isList || !p.isPersisted())
        throw Error("cannot read " + info.schema->className + "." + p.name + " as a column", impl_->path);
    SqlText text;
    appendSelectQuery(info, q, quoteIdentifier(p.name), text);
    auto s = impl_->connection->cached(text.sql);
    bindAll(*s, text.bindings);
    while (s->step())
        if (!visit(fromColumn(*s, 0, p.type))) return;
}

std::vector<ObjectKey> Session::keys(const Query& q) {
    const ClassInfo& info = impl_->info(q.className);
    SqlText text;
    appendKeysQuery(info, q, text);
    auto s = impl_->connection->cached(text.sql);
    bindAll(*s, text.bindings);
    std::vector<ObjectKey> out;
    while (s->step()) out.push_back(ObjectKey{s->columnInt(0)});
    return out;
}

std::optional<std::vector<Value>> Session::load(std::string_view className, ObjectKey key) {
    const ClassInfo& info = impl_->info(className);
    const ObjectSchema& c = *info.schema;
    std::vector<Value> row(c.properties.size());
    {
        auto s = impl_->connection->cached(info.selectSql);
        s->bind(1, key.value);
        if (!s->step()) return std::nullopt;
        for (std::size_t i = 0; i < info.columns.size(); ++i)
            row[info.columns[i]] = fromColumn(*s, static_cast<int>(i), c.properties[info.columns[i]].type);
    }
    for (std::size_t l = 0; l < info.lists.size(); ++l) {
        auto s = impl_->connection->cached(info.listSelectSql[l]);
        s->bind(1, key.value);
        ValueList list;
        const PropertyType type = c.properties[info.lists[l]].type;
        while (s->step()) list.push_back(fromColumn(*s, 0, type));
        row[info.lists[l]] = Value(std::move(list));
    }
    return row;
}

std::optional<ObjectKey> Session::findByPrimaryKey(std::string_view className, const Value& primaryKey) {
    const ClassInfo& info = impl_->info(className);
    if (!info.primaryKey) return std::nullopt;
    const Property& p = info.schema->properties[*info.primaryKey];
    SqlValue v;
    try {
        v = toSql(primaryKey, p, info.schema->className);
    } catch (const Error& e) {
        throw Error(std::string("primary key lookup: ") + e.what(), impl_->path);
    }
    if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
    auto s = impl_->connection->cached(info.findByPrimaryKeySql);
    s->bind(1, v);
    if (!s->step()) return std::nullopt;
    return ObjectKey{s->columnInt(0)};
}

namespace {

std::vector<SqlValue> columnValues(const ClassInfo& info, const std::vector<Value>& row,
                                   const std::filesystem::path& file) {
    const ObjectSchema& c = *info.schema;
    if (row.size() != c.properties.size())
        throw Error("row of " + c.className + " has " + std::to_string(row.size()) + " values for " +
                        std::to_string(c.properties.size()) + " properties",
                    file);
    std::vector<SqlValue> out;
    out.reserve(info.columns.size());
    try {
        for (std::size_t i : info.columns) out.push_back(toSql(row[i], c.properties[i], c.className));
    } catch (const Error& e) {
        throw Error(e.what(), file);
    }
    return out;
}

}  // namespace

static void writeLists(Connection& conn, const ClassInfo& info, ObjectKey key, const std::vector<Value>& row,
                       bool replace, const std::filesystem::path& file) {
    const ObjectSchema& c = *info.schema;
    for (std::size_t l = 0; l < info.lists.size(); ++l) {
        const Property& p = c.properties[info.lists[l]];
        const Value& v = row[info.lists[l]];
        const ValueList* elements = v.get<ValueList>();
        if (!elements && !v.isNull())
            throw Error("a " + std::string(v.kindName()) + " value does not fit the list " + c.className +
                            "." + p.name,
                        file);
        if (replace) {
            auto d = conn.cached(info.listDeleteSql[l]);
            d->bind(1, key.value);
            d->step();
        }
        if (!elements) continue;
        std::int64_t position = 0;
        for (const Value& e : *elements) {
            SqlValue element;
            try {
                element = toSql(e, p, c.className);
            } catch (const Error& err) {
                throw Error(err.what(), file);
            }
            auto s = conn.cached(info.listInsertSql[l]);
            s->bind(1, key.value);
            s->bind(2, position++);
            s->bind(3, element);
            s->step();
        }
    }
}

ObjectKey Session::add(std::string_view className, const std::vector<Value>& row, bool upsert,
                       ObjectKey current) {
    impl_->requireWrite("add");
    const ClassInfo& info = impl_->info(className);
    const auto values = columnValues(info, row, impl_->path);
    if (upsert) {
        std::optional<ObjectKey> existing;
        if (info.primaryKey) {
            existing = findByPrimaryKey(className, row[*info.primaryKey]);
        } else if (current.value != 0 && exists(TableSet{}, className, current)) {
            existing = current;
        }
        if (existing) {
            update(className, *existing, row);
            return *existing;
        }
    } else if (info.primaryKey && info.schema->properties[*info.primaryKey].type == PropertyType::UUID &&
               findByPrimaryKey(className, row[*info.primaryKey])) {
        // The column's unique index compares text exactly; a UUID key stored in another case is the same key.
        throw Error("UNIQUE constraint failed: " + info.schema->className + "." +
                        info.schema->properties[*info.primaryKey].name,
                    impl_->path, SQLITE_CONSTRAINT_UNIQUE);
    }
    Connection& conn = *impl_->connection;
    {
        auto s = conn.cached(info.insertSql);
        bindAll(*s, values);
        s->step();
    }
    const ObjectKey key{sqlite3_last_insert_rowid(conn.get())};
    writeLists(conn, info, key, row, false, impl_->path);
    return key;
}

void Session::update(std::string_view className, ObjectKey key, const std::vector<Value>& row) {
    impl_->requireWrite("update");
    const ClassInfo& info = impl_->info(className);
    const auto values = columnValues(info, row, impl_->path);
    Connection& conn = *impl_->connection;
    if (!exists(TableSet{}, className, key))
        throw Error("update: no " + info.schema->className + " with key " + std::to_string(key.value),
                    impl_->path);
    if (!info.updateSql.empty()) {
        auto s = conn.cached(info.updateSql);
        bindAll(*s, values);
        s->bind(static_cast<int>(values.size()) + 1, key.value);
        s->step();
    }
    writeLists(conn, info, key, row, true, impl_->path);
}

void Session::remove(std::string_view className, ObjectKey key) {
    impl_->requireWrite("remove");
    const ClassInfo& info = impl_->info(className);
    // Lists holding the object and links to it follow through ON DELETE CASCADE / SET NULL.
    auto s = impl_->connection->cached(info.deleteSql);
    s->bind(1, key.value);
    s->step();
}

// ---- dynamic access -----------------------------------------------------------------------------------

namespace {

std::string tableName(const TableSet& t, std::string_view className) {
    return quoteIdentifier(t.prefix + std::string(className));
}

std::string listTable(const TableSet& t, std::string_view className, std::string_view property) {
    return quoteIdentifier(t.prefix + listTableName(className, property));
}

}  // namespace

bool Session::exists(const TableSet& t, std::string_view className, ObjectKey key) {
    auto s = impl_->connection->cached("SELECT 1 FROM " + tableName(t, className) + " WHERE \"_key\" = ?");
    s->bind(1, key.value);
    return s->step();
}

Value Session::get(const TableSet& t, const ObjectSchema& c, ObjectKey key, std::string_view property) {
    const Property& p = propertyOrThrow(c, property, impl_->path);
    Connection& conn = *impl_->connection;
    auto gone = [&] {
        return Error(c.className + " with key " + std::to_string(key.value) + " no longer exists",
                     impl_->path);
    };
    if (p.type == PropertyType::LinkingObjects) {
        if (!exists(t, c.className, key)) throw gone();
        const ObjectSchema* origin = schema().objectSchema(p.objectClassName);
        const Property* link = origin ? origin->property(p.linkOriginPropertyName) : nullptr;
        if (!link)
            throw Error("inverse relation " + c.className + "." + p.name + " has no origin", impl_->path);
        const std::string sql =
            link->isList ? "SELECT DISTINCT \"owner\" FROM " + listTable(t, origin->className, link->name) +
                               " WHERE \"target\" = ? ORDER BY \"owner\""
                         : "SELECT \"_key\" FROM " + tableName(t, origin->className) + " WHERE " +
                               quoteIdentifier(link->name) + " = ? ORDER BY \"_key\"";
        auto s = conn.cached(sql);
        s->bind(1, key.value);
        ValueList out;
        while (s->step()) out.push_back(Value(ObjectKey{s->columnInt(0)}));
        return Value(std::move(out));
    }
    if (p.isList) {
        if (!exists(t, c.className, key)) throw gone();
        auto s =
            conn.cached("SELECT " + quoteIdentifier(listElementColumn(p)) + " FROM " +
                        listTable(t, c.className, p.name) + " WHERE \"owner\" = ? ORDER BY \"position\"");
        s->bind(1, key.value);
        ValueList out;
        while (s->step()) out.push_back(fromColumn(*s, 0, p.type));
        return Value(std::move(out));
    }
    auto s = conn.cached("SELECT " + quoteIdentifier(p.name) + " FROM " + tableName(t, c.className) +
                         " WHERE \"_key\" = ?");
    s->bind(1, key.value);
    if (!s->step()) throw gone();
    return fromColumn(*s, 0, p.type);
}

void Session::set(const TableSet& t, const ObjectSchema& c, ObjectKey key, std::string_view property,
                  const Value& value) {
    if (!t.writable) throw Error("the old object of a migration is read-only", impl_->path);
    if (t.prefix.empty()) impl_->requireWrite("set");
    const Property& p = propertyOrThrow(c, property, impl_->path);
    if (!p.isPersisted())
        throw Error(c.className + "." + p.name + " is an inverse relation and cannot be set", impl_->path);
    Connection& conn = *impl_->connection;
    if (!exists(t, c.className, key))
        throw Error(c.className + " with key " + std::to_string(key.value) + " no longer exists",
                    impl_->path);
    try {
        if (!p.isList) {
            const SqlValue v = toSql(value, p, c.className);
            auto s = conn.cached("UPDATE " + tableName(t, c.className) + " SET " + quoteIdentifier(p.name) +
                                 " = ? WHERE \"_key\" = ?");
            s->bind(1, v);
            s->bind(2, key.value);
            s->step();
            return;
        }
        const ValueList* elements = value.get<ValueList>();
        if (!elements && !value.isNull())
            throw Error("a " + std::string(value.kindName()) + " value does not fit the list " + c.className +
                        "." + p.name);
        std::vector<SqlValue> converted;
        if (elements)
            for (const Value& e : *elements) converted.push_back(toSql(e, p, c.className));
        const std::string list = listTable(t, c.className, p.name);
        {
            auto d = conn.cached("DELETE FROM " + list + " WHERE \"owner\" = ?");
            d->bind(1, key.value);
            d->step();
        }
        std::int64_t position = 0;
        for (const auto& e : converted) {
            auto s = conn.cached("INSERT INTO " + list + " (\"owner\", \"position\", " +
                                 quoteIdentifier(listElementColumn(p)) + ") VALUES (?, ?, ?)");
            s->bind(1, key.value);
            s->bind(2, position++);
            s->bind(3, e);
            s->step();
        }
    } catch (const Error& e) {
        if (!e.file.empty()) throw;
        throw Error(e.what(), impl_->path, e.sqliteCode);
    }
}

// ---- write transactions -------------------------------------------------------------------------------

bool Session::isInWriteTransaction() const {
    return impl_->write.has_value();
}

void Session::beginRead() {
    if (impl_->readDepth == 0 && !impl_->write)
        impl_->read.emplace(*impl_->connection, Transaction::Kind::read);
    ++impl_->readDepth;
}

void Session::endRead() noexcept {
    if (impl_->readDepth == 0) return;
    if (--impl_->readDepth == 0) impl_->read.reset();  // rolling back a read releases its snapshot
}

void Session::beginWrite() {
    if (impl_->write) throw Error("already in a write transaction", impl_->path);
    if (impl_->read) throw Error("cannot begin a write transaction inside a read transaction", impl_->path);
    if (impl_->readOnly) throw Error("the database is open read-only", impl_->path);
    impl_->changedFile = true;
    impl_->write.emplace(*impl_->connection, Transaction::Kind::write);
}

void Session::commitWrite() {
    if (!impl_->write) throw Error("commit outside a write transaction", impl_->path);
    try {
        impl_->write->commit();
    } catch (...) {
        impl_->write.reset();
        throw;
    }
    impl_->write.reset();
}

void Session::cancelWrite() {
    if (!impl_->write) throw Error("cancel outside a write transaction", impl_->path);
    impl_->write.reset();
}

}  // namespace objectstore::detail
