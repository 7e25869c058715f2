#pragma once

#include <functional>
#include <memory>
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

  private:
    Impl& impl_;
};

}  // namespace objectstore
