#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/objectstore/DynamicObject.h"
#include "platform/objectstore/Schema.h"
#include "platform/objectstore/Value.h"

namespace objectstore {

// Handed to the migration block while a file with a lower schema version is opened. Everything happens
// inside the one migration transaction: when the block throws, or anything after it fails, nothing of it
// reaches the file. Before the block runs, the new form of every class already holds every property that
// kept its name and type (optional → required takes the initial value where the old one had none), and
// new or retyped properties hold their initial values.
class Migration {
  public:
    struct Impl;
    explicit Migration(Impl& impl) : impl_(impl) {}

    // The schema as stored in the file (read from its tables and declared column types; inverse
    // relations are not stored and so not part of it), and the declared one being migrated to.
    const Schema& oldSchema() const;
    const Schema& newSchema() const;

    // Visits every object the old file holds of the class, in stored order, as (old, new): old is read
    // by property name with the stored types and is read-only; new is written by property name with the
    // new types, and is nullptr when the class no longer exists or the object was deleted in this
    // migration. A class absent from the old file gives no visit.
    void enumerateObjects(
        std::string_view className,
        const std::function<void(const DynamicObject* oldObject, DynamicObject* newObject)>& block);

    // Copies the values of the old property into the new one (types must match), for every object.
    // Throws Error when either property is unknown or the types differ.
    void renameProperty(std::string_view className, std::string_view oldName, std::string_view newName);

    // Deletes the new form of the object; lists lose it and links to it are cleared when the migration ends.
    void deleteObject(DynamicObject& newObject);

    // A new object of a class of the new schema, with the given values and initial values elsewhere.
    DynamicObject createObject(std::string_view className,
                               const std::vector<std::pair<std::string, Value>>& values = {});

    // Steps on every object at once: one SQL statement (or one read and one prepared write) instead of a
    // visit per object. Each changes the new form of the objects the old file holds of the class and the
    // migration has not deleted; when the old or the new form lacks the class there is nothing to change.
    // Each throws Error for a property the new form lacks or a value that does not fit it.

    // Gives `property` this value (a ValueList for a list).
    void setAll(std::string_view className, std::string_view property, const Value& value);

    // Copies the old value of `oldName` into `newName` where it fits the new property as it stands: its
    // kind as DynamicObject::get reads it is the new property's kind (an integer for a 64- or 16-bit
    // integer, a double for a double or float, ...), and it is not null. Other objects keep their new
    // value; so do all when the old form lacks `oldName`. Not for lists.
    void copyFitting(std::string_view className, std::string_view oldName, std::string_view newName);

    // Numbers the objects 0, 1, 2, ... in stored order into the integer `property`.
    void numberInStoredOrder(std::string_view className, std::string_view property);

    // Deletes every object whose old value of `oldName` is text equal to that of an object before it in
    // stored order (the first of each text is kept). Objects whose old value is missing or not text stay.
    void deleteTextDuplicates(std::string_view className, std::string_view oldName);

    // Sets `property` of every object from its old values: `convert` gets the old values of
    // `oldProperties` in that order (as DynamicObject::get reads them; null for one the old form lacks)
    // and returns the new value, or nullopt to leave the object as it is. The old values are read with one
    // query and the new ones written through one prepared statement. Not for lists.
    void convertEach(std::string_view className, const std::vector<std::string>& oldProperties,
                     std::string_view property,
                     const std::function<std::optional<Value>(const std::vector<Value>& old)>& convert);

  private:
    Impl& impl_;
};

}  // namespace objectstore
