#include "platform/objectstore/TableLayout.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <unordered_set>

#include "platform/objectstore/Error.h"

namespace objectstore::detail {

std::string quoteIdentifier(std::string_view identifier) {
    std::string out;
    out.reserve(identifier.size() + 2);
    out += '"';
    for (char c : identifier) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string listTableName(std::string_view className, std::string_view property) {
    std::string out(className);
    out += '.';
    out += property;
    return out;
}

std::string_view listElementColumn(const Property& p) {
    return p.type == PropertyType::Object ? "target" : "value";
}

namespace {

std::string indexName(std::string_view className, std::string_view property, std::string_view suffix) {
    return quoteIdentifier(listTableName(className, property) + "." + std::string(suffix));
}

// A constant DEFAULT for columns whose initial value is a constant, so that rows inserted by other programs
// may leave them out. Dates and UUIDs get none: their initial values are usually per object.
std::string defaultClause(const Property& p) {
    const Value v = defaultValue(p);
    switch (p.type) {
        case PropertyType::Int:
        case PropertyType::Int16:
            if (auto i = v.get<std::int64_t>()) return " DEFAULT " + std::to_string(*i);
            break;
        case PropertyType::Bool:
            if (auto b = v.get<bool>()) return *b ? " DEFAULT 1" : " DEFAULT 0";
            break;
        case PropertyType::Double:
        case PropertyType::Float:
            if (auto d = v.get<double>(); d && std::isfinite(*d)) {
                char buf[40];
                std::snprintf(buf, sizeof buf, "%.17g",
                              p.type == PropertyType::Float ? double(float(*d)) : *d);
                std::string literal = buf;
                if (literal.find_first_of(".eE") == std::string::npos) literal += ".0";
                return " DEFAULT " + literal;
            }
            break;
        case PropertyType::String:
            if (auto s = v.get<std::string>()) {
                std::string literal = "'";
                for (char c : *s) {
                    if (c == '\'') literal += '\'';
                    literal += c;
                }
                return " DEFAULT " + literal + "'";
            }
            break;
        case PropertyType::Data:
            if (auto d = v.get<foundation::Data>()) {
                static constexpr char hex[] = "0123456789ABCDEF";
                std::string literal = "X'";
                for (auto byte : *d) {
                    literal += hex[byte >> 4];
                    literal += hex[byte & 15];
                }
                return " DEFAULT " + literal + "'";
            }
            break;
        default:
            break;
    }
    return "";
}

std::string columnDefinition(const ObjectSchema& c, const Property& p) {
    std::string sql = quoteIdentifier(p.name) + " " + std::string(declaredTypeName(p.type));
    if (p.type == PropertyType::Object)
        return sql + " REFERENCES " + quoteIdentifier(p.objectClassName) + "(\"_key\") ON DELETE SET NULL";
    (void)c;
    if (!p.isOptional) sql += " NOT NULL";
    if (p.isPrimaryKey) return sql + " UNIQUE";
    if (!p.isOptional) sql += defaultClause(p);
    return sql;
}

}  // namespace

std::vector<std::string> createTableStatements(const ObjectSchema& c) {
    std::vector<std::string> out;
    const std::string table = quoteIdentifier(c.className);
    std::string sql = "CREATE TABLE " + table + " (\"_key\" INTEGER PRIMARY KEY";
    for (const auto& p : c.properties) {
        if (!p.isPersisted() || p.isList) continue;
        sql += ", " + columnDefinition(c, p);
    }
    out.push_back(sql + ")");
    for (const auto& p : c.properties) {
        if (!p.isPersisted() || !p.isList) continue;
        const std::string list = quoteIdentifier(listTableName(c.className, p.name));
        std::string element;
        if (p.type == PropertyType::Object) {
            element = "\"target\" LINK NOT NULL REFERENCES " + quoteIdentifier(p.objectClassName) +
                      "(\"_key\") ON DELETE CASCADE";
        } else {
            element = "\"value\" " + std::string(declaredTypeName(p.type)) + " NOT NULL";
        }
        out.push_back("CREATE TABLE " + list + " (\"owner\" INTEGER NOT NULL REFERENCES " + table +
                      "(\"_key\") ON DELETE CASCADE, \"position\" INTEGER NOT NULL, " + element +
                      ", PRIMARY KEY (\"owner\", \"position\"))");
    }
    return out;
}

std::vector<std::string> createIndexStatements(const ObjectSchema& c) {
    std::vector<std::string> out;
    const std::string table = quoteIdentifier(c.className);
    for (const auto& p : c.properties) {
        if (!p.isPersisted() || p.isList || p.isPrimaryKey) continue;
        if (p.isIndexed || p.type == PropertyType::Object)
            out.push_back("CREATE INDEX " + indexName(c.className, p.name, "index") + " ON " + table + "(" +
                          quoteIdentifier(p.name) + ")");
    }
    for (const auto& p : c.properties) {
        if (!p.isPersisted() || !p.isList || p.type != PropertyType::Object) continue;
        out.push_back("CREATE INDEX " + indexName(c.className, p.name, "target") + " ON " +
                      quoteIdentifier(listTableName(c.className, p.name)) + "(\"target\")");
    }
    return out;
}

std::vector<std::string> createStatements(const ObjectSchema& c) {
    std::vector<std::string> out = createTableStatements(c);
    for (auto& sql : createIndexStatements(c)) out.push_back(std::move(sql));
    return out;
}

std::vector<std::string> createStagingStatements(const ObjectSchema& c, std::string_view prefix) {
    std::vector<std::string> out;
    const std::string p0(prefix);
    std::string sql = "CREATE TABLE " + quoteIdentifier(p0 + c.className) + " (\"_key\" INTEGER PRIMARY KEY";
    for (const auto& p : c.properties) {
        if (!p.isPersisted() || p.isList) continue;
        sql += ", " + quoteIdentifier(p.name) + " " + std::string(declaredTypeName(p.type));
    }
    out.push_back(sql + ")");
    for (const auto& p : c.properties) {
        if (!p.isPersisted() || !p.isList) continue;
        out.push_back("CREATE TABLE " + quoteIdentifier(p0 + listTableName(c.className, p.name)) +
                      " (\"owner\" INTEGER, \"position\" INTEGER, " + quoteIdentifier(listElementColumn(p)) +
                      " " + std::string(declaredTypeName(p.type)) + ")");
    }
    return out;
}

SqlValue toSql(const Value& v, const Property& p, std::string_view className) {
    auto mismatch = [&]() -> Error {
        return Error("a " + std::string(v.kindName()) + " value does not fit " + std::string(className) +
                     "." + p.name + " (" + std::string(propertyTypeName(p.type)) + (p.isList ? " list" : "") +
                     ")");
    };
    if (v.isNull()) {
        if ((p.isOptional || p.type == PropertyType::Object) && !p.isList) return std::monostate{};
        throw Error("no value for the required property " + std::string(className) + "." + p.name);
    }
    const auto* i = v.get<std::int64_t>();
    switch (p.type) {
        case PropertyType::Int:
            if (i) return *i;
            break;
        case PropertyType::Int16:
            if (i && *i >= std::numeric_limits<std::int16_t>::min() &&
                *i <= std::numeric_limits<std::int16_t>::max())
                return *i;
            break;
        case PropertyType::Bool:
            if (auto b = v.get<bool>()) return std::int64_t{*b ? 1 : 0};
            if (i && (*i == 0 || *i == 1)) return *i;
            break;
        case PropertyType::Double:
            if (auto d = v.get<double>()) return *d;
            if (i) return static_cast<double>(*i);
            break;
        case PropertyType::Float:
            if (auto d = v.get<double>()) return static_cast<double>(static_cast<float>(*d));
            if (i) return static_cast<double>(static_cast<float>(*i));
            break;
        case PropertyType::String:
            if (auto s = v.get<std::string>()) return *s;
            break;
        case PropertyType::Data:
            if (auto d = v.get<foundation::Data>()) return *d;
            break;
        case PropertyType::Date:
            if (auto d = v.get<foundation::Date>()) return d->timeIntervalSince1970;
            break;
        case PropertyType::UUID:
            if (auto u = v.get<foundation::UUID>()) return u->uuidString();
            if (auto s = v.get<std::string>()) {
                if (auto u = foundation::UUID::parse(*s)) return u->uuidString();
            }
            break;
        case PropertyType::Object:
            if (auto k = v.get<ObjectKey>()) return k->value;
            break;
        case PropertyType::LinkingObjects:
            break;
    }
    throw mismatch();
}

Value fromColumn(const Statement& s, int column, PropertyType type) {
    switch (s.columnType(column)) {
        case SQLITE_NULL:
            return Value();
        case SQLITE_INTEGER: {
            const std::int64_t i = s.columnInt(column);
            switch (type) {
                case PropertyType::Bool:
                    if (i == 0 || i == 1) return Value(i == 1);
                    return Value(i);
                case PropertyType::Double:
                case PropertyType::Float:
                    return Value(static_cast<double>(i));
                case PropertyType::Date:
                    return Value(foundation::Date{static_cast<double>(i)});
                case PropertyType::Object:
                    return Value(ObjectKey{i});
                default:
                    return Value(i);
            }
        }
        case SQLITE_FLOAT: {
            const double d = s.columnDouble(column);
            if (type == PropertyType::Date) return Value(foundation::Date{d});
            return Value(d);
        }
        case SQLITE_TEXT: {
            std::string text = s.columnText(column);
            if (type == PropertyType::UUID) {
                if (auto u = foundation::UUID::parse(text)) return Value(*u);
            }
            return Value(std::move(text));
        }
        default: {
            auto blob = s.column(column);
            if (auto d = std::get_if<foundation::Data>(&blob)) return Value(std::move(*d));
            return Value(foundation::Data{});
        }
    }
}

namespace {

PropertyType typeFromDeclared(const std::string& declared) {
    if (auto t = propertyTypeFromDeclaredName(declared)) return *t;
    std::string upper;
    for (char c : declared) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto has = [&](const char* s) { return upper.find(s) != std::string::npos; };
    if (has("INT")) return PropertyType::Int;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return PropertyType::String;
    if (upper.empty() || has("BLOB")) return PropertyType::Data;
    return PropertyType::Double;
}

struct Column {
    std::string name, type;
    bool notNull = false;
};

// What the file declares, table by table, read with one statement per kind of fact (the pragma table
// functions joined to the schema table) instead of a few per table: a file holds over a hundred tables,
// and every fresh connection reads this.
struct StoredTables {
    std::vector<std::string> names;                                          // in the schema's order
    std::map<std::string, std::vector<Column>> columns;                      // in column order
    std::map<std::string, std::map<std::string, std::string>> foreignKeys;  // column → target table
    std::map<std::string, std::map<std::string, bool>> indexes;             // single-column: column → unique
};

StoredTables readStoredTables(Connection& c) {
    StoredTables stored;
    {
        Statement s(c.get(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid", c.file(),
                    false);
        while (s.step()) stored.names.push_back(s.columnText(0));
    }
    {
        Statement s(c.get(),
                    "SELECT m.name, p.name, p.type, p.\"notnull\" FROM sqlite_master AS m "
                    "JOIN pragma_table_info(m.name) AS p WHERE m.type = 'table' ORDER BY m.rowid, p.cid",
                    c.file(), false);
        while (s.step()) stored.columns[s.columnText(0)].push_back({s.columnText(1), s.columnText(2), s.columnInt(3) != 0});
    }
    {
        Statement s(c.get(),
                    "SELECT m.name, f.\"from\", f.\"table\" FROM sqlite_master AS m "
                    "JOIN pragma_foreign_key_list(m.name) AS f WHERE m.type = 'table'",
                    c.file(), false);
        while (s.step()) stored.foreignKeys[s.columnText(0)][s.columnText(1)] = s.columnText(2);
    }
    {
        Statement s(c.get(),
                    "SELECT m.name, max(i.name), l.\"unique\" FROM sqlite_master AS m "
                    "JOIN pragma_index_list(m.name) AS l JOIN pragma_index_info(l.name) AS i "
                    "WHERE m.type = 'table' GROUP BY m.name, l.name HAVING count(*) = 1",
                    c.file(), false);
        while (s.step()) {
            bool& unique = stored.indexes[s.columnText(0)][s.columnText(1)];
            unique = unique || s.columnInt(2) != 0;
        }
    }
    return stored;
}

template <class Value>
const Value& entryOf(const std::map<std::string, Value>& map, const std::string& key) {
    static const Value none{};
    const auto found = map.find(key);
    return found == map.end() ? none : found->second;
}

}  // namespace

Schema readStoredSchema(Connection& c) {
    const StoredTables stored = readStoredTables(c);
    auto ours = [](const std::string& t) {
        return t.rfind("sqlite_", 0) != 0 && t.rfind(std::string(kStagingPrefix), 0) != 0;
    };
    Schema schema;
    for (const auto& t : stored.names) {
        if (!ours(t) || t.find('.') != std::string::npos) continue;
        ObjectSchema os;
        os.className = t;
        const auto& fks = entryOf(stored.foreignKeys, t);
        const auto& indexes = entryOf(stored.indexes, t);
        for (const auto& col : entryOf(stored.columns, t)) {
            if (col.name == kKeyColumn) continue;
            Property p;
            p.name = col.name;
            p.type = typeFromDeclared(col.type);
            p.isOptional = !col.notNull;
            if (p.type == PropertyType::Object) {
                auto fk = fks.find(col.name);
                if (fk != fks.end()) p.objectClassName = fk->second;
            } else if (auto ix = indexes.find(col.name); ix != indexes.end()) {
                (ix->second ? p.isPrimaryKey : p.isIndexed) = true;
            }
            os.properties.push_back(std::move(p));
        }
        schema.classes.push_back(std::move(os));
    }
    for (const auto& t : stored.names) {
        const auto dot = t.find('.');
        if (!ours(t) || dot == std::string::npos) continue;
        auto it = std::find_if(schema.classes.begin(), schema.classes.end(),
                               [&](const ObjectSchema& o) { return o.className == t.substr(0, dot); });
        if (it == schema.classes.end()) continue;
        Property p;
        p.name = t.substr(dot + 1);
        p.isList = true;
        bool found = false;
        for (const auto& col : entryOf(stored.columns, t)) {
            if (col.name == "target") {
                p.type = PropertyType::Object;
                const auto& fks = entryOf(stored.foreignKeys, t);
                if (auto fk = fks.find("target"); fk != fks.end()) p.objectClassName = fk->second;
                found = true;
            } else if (col.name == "value") {
                p.type = typeFromDeclared(col.type);
                found = true;
            }
        }
        if (found) it->properties.push_back(std::move(p));
    }
    return schema;
}

bool holdsDeclaredTables(Connection& c, const Schema& declared) {
    std::unordered_set<std::string> stored;
    Statement s(c.get(), "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL", c.file(), false);
    while (s.step()) stored.insert(s.columnText(0));
    for (const auto& cls : declared.classes)
        for (const auto& sql : createStatements(cls))
            if (!stored.count(sql)) return false;
    return true;
}

bool sameStorage(const Property& stored, const Property& declared) {
    return stored.type == declared.type && stored.isList == declared.isList &&
           (stored.type != PropertyType::Object || stored.objectClassName == declared.objectClassName);
}

std::optional<std::string> schemaDifference(const ObjectSchema& stored, const ObjectSchema& declared) {
    auto describe = [](const Property& p) {
        std::string s(declaredTypeName(p.type));
        if (p.type == PropertyType::Object) s += " to " + p.objectClassName;
        if (p.isList)
            s = "list of " + s;
        else if (p.isOptional && p.type != PropertyType::Object)
            s += " (optional)";
        return s;
    };
    for (const auto& d : declared.properties) {
        if (!d.isPersisted()) continue;
        const Property* s = stored.property(d.name);
        if (!s) return "property '" + d.name + "' (" + describe(d) + ") is not stored";
        const bool optionalDiffers =
            !d.isList && d.type != PropertyType::Object && s->isOptional != d.isOptional;
        if (!sameStorage(*s, d) || optionalDiffers)
            return "property '" + d.name + "': stored " + describe(*s) + ", declared " + describe(d);
    }
    for (const auto& s : stored.properties) {
        const Property* d = declared.property(s.name);
        if (!d || !d->isPersisted()) return "stored property '" + s.name + "' is not declared";
    }
    return std::nullopt;
}

}  // namespace objectstore::detail
