#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objectstore/Connection.h"
#include "platform/objectstore/Query.h"
#include "platform/objectstore/Schema.h"
#include "platform/objectstore/Statement.h"
#include "platform/objectstore/Value.h"

// The on-disk form of classes (see docs/storage-format.md): table and column names, declared types,
// constraints, and the conversion of values to and from SQL.
namespace objectstore::detail {

inline constexpr std::string_view kKeyColumn = "_key";
inline constexpr std::string_view kStagingPrefix = "_migration_";

// An SQL identifier in double quotes, inner quotes doubled.
std::string quoteIdentifier(std::string_view identifier);
// The (unquoted) name of a list property's table: "Class.property".
std::string listTableName(std::string_view className, std::string_view property);
// The element column of a list table: "target" for lists of objects, "value" otherwise.
std::string_view listElementColumn(const Property&);

// CREATE TABLE / CREATE INDEX statements of a class in its final form: the class table, one table per
// list property, then the indexes.
std::vector<std::string> createStatements(const ObjectSchema&);
// The same in two parts, so that a table can be filled before its indexes are built.
std::vector<std::string> createTableStatements(const ObjectSchema&);
std::vector<std::string> createIndexStatements(const ObjectSchema&);
// The same tables named prefix + name, with the same columns and no constraints (a migration's work area).
std::vector<std::string> createStagingStatements(const ObjectSchema&, std::string_view prefix);

// The SQL form of a value for a property (for a list property: of one element). Throws Error (naming
// className.property) when the value's kind does not fit, or is null for a non-optional property.
SqlValue toSql(const Value&, const Property&, std::string_view className);
// The stored value of a column as the dynamic view gives it (see DynamicObject::get).
Value fromColumn(const Statement&, int column, PropertyType);

// The classes as the file's own tables describe them: every table without a dot (not SQLite's own, not a
// migration work table) is a class, "Class.property" tables are its lists. Types from the declared column
// types; an unknown declared type is read by SQLite's affinity rules.
Schema readStoredSchema(Connection&);

// Whether the file's schema holds, word for word, every statement createStatements gives for the declared
// classes. Then each declared class has its table, columns, lists and indexes exactly as declared, and
// readStoredSchema would find no difference: a file this program (or one with the same table layout)
// created needs no closer look. One statement, where readStoredSchema needs a few per table.
bool holdsDeclaredTables(Connection&, const Schema& declared);

// The first way the stored class differs from the declared one ("column 'x': stored TEXT, declared
// INTEGER"), nullopt when they agree. Order of columns and indexes are not compared.
std::optional<std::string> schemaDifference(const ObjectSchema& stored, const ObjectSchema& declared);
// Whether the stored property can be copied as is into the declared one (same type, list-ness, target).
bool sameStorage(const Property& stored, const Property& declared);

}  // namespace objectstore::detail
