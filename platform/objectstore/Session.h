#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objectstore/Comparison.h"
#include "platform/objectstore/Configuration.h"
#include "platform/objectstore/Query.h"
#include "platform/objectstore/Schema.h"
#include "platform/objectstore/Value.h"

namespace objectstore::detail {

// Where a dynamic object's rows live: the normal tables, or the old / staged tables of a migration.
struct TableSet {
    std::string prefix;  // "" for the normal tables
    bool writable = true;
};

// One open connection with its schema and statement cache; shared by a Database and its Results.
// Not part of the public interface: use Database, Results and DynamicObject.
// Every function throws Error on failure. Rows are one Value per property of the class, in declaration
// order (lists as ValueList, links as ObjectKey or null, inverse relations as null).
class Session {
  public:
    struct Impl;
    // Opens, creates, verifies or migrates the database (see Database::open).
    static std::shared_ptr<Session> open(const Configuration&);
    explicit Session(std::unique_ptr<Impl> impl);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const Schema& schema() const;
    const std::filesystem::path& path() const;
    // The class's schema; throws when the database has no such class.
    const ObjectSchema& objectSchema(std::string_view className) const;
    std::shared_ptr<const ObjectSchema> sharedObjectSchema(std::string_view className) const;
    // Throws unless the typed declaration matches the database's class of that name (checked once).
    void checkTypedClass(const ObjectSchema& typed, const void* identity);

    Condition equals(std::string_view className, std::string_view property, const Value& value) const;
    // An ordering comparison (less, greater, ...; equal goes to equals()). Throws for no value.
    Condition compares(std::string_view className, std::string_view property, Comparison comparison,
                       const Value& value) const;
    Condition linkingTo(std::string_view originClass, std::string_view originProperty,
                        ObjectKey target) const;
    void checkSortable(std::string_view className, std::string_view property) const;

    std::size_t count(const Query&);
    std::optional<ObjectKey> keyAt(const Query&, std::size_t index);
    std::vector<ObjectKey> keys(const Query&);
    // The values of one non-list property of the query's objects, in its order, until `visit` returns false.
    void visitColumn(const Query&, std::string_view property, const std::function<bool(const Value&)>& visit);

    // nullopt when no object of that class has this key.
    std::optional<std::vector<Value>> load(std::string_view className, ObjectKey key);
    std::optional<ObjectKey> findByPrimaryKey(std::string_view className, const Value& primaryKey);
    // Inserts the row, or with upsert updates the object stored under the row's primary key (classes with
    // one) or under `current` (classes without); returns the object's key.
    ObjectKey add(std::string_view className, const std::vector<Value>& row, bool upsert, ObjectKey current);
    void update(std::string_view className, ObjectKey key, const std::vector<Value>& row);
    void remove(std::string_view className, ObjectKey key);

    // Dynamic access, also used by migrations on their old and staged tables.
    Value get(const TableSet&, const ObjectSchema&, ObjectKey, std::string_view property);
    void set(const TableSet&, const ObjectSchema&, ObjectKey, std::string_view property, const Value&);
    bool exists(const TableSet&, std::string_view className, ObjectKey);

    bool isInWriteTransaction() const;
    // A read transaction (nested calls join the outermost one); inside a write transaction these only
    // count. endRead() of the outermost one releases the snapshot and never throws.
    void beginRead();
    void endRead() noexcept;
    void beginWrite();
    void commitWrite();
    void cancelWrite();

    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace objectstore::detail
