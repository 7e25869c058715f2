#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/objectstore/Value.h"

namespace objectstore {

enum class PropertyType { Int, Int16, Bool, Double, Float, String, Data, Date, UUID, Object, LinkingObjects };

// The declared column type naming the logical type in the file ("INTEGER", "INT16", "LINK", ...).
// LinkingObjects has none (never stored) and gives "".
std::string_view declaredTypeName(PropertyType);
// Inverse of declaredTypeName, case-insensitive; nullopt for a name this store never writes.
std::optional<PropertyType> propertyTypeFromDeclaredName(std::string_view);
std::string_view propertyTypeName(PropertyType);  // "int", "string", ... for messages

struct Property {
    std::string name;
    PropertyType type = PropertyType::Int;
    bool isOptional = false;
    bool isList = false;
    bool isPrimaryKey = false;
    bool isIndexed = false;
    std::string objectClassName;         // Object and LinkingObjects: the target / origin class
    std::string linkOriginPropertyName;  // LinkingObjects: the origin's link or list property
    Value initialValue;  // null = the type's zero value (empty text, 0, false, no value, empty list)

    // True for what has a column or a list table (everything but LinkingObjects).
    bool isPersisted() const { return type != PropertyType::LinkingObjects; }

    friend bool operator==(const Property&, const Property&) = default;
};

// The value a property holds when nothing was set: initialValue, or the type's zero value
// (0, false, "", empty data, the epoch, the all-zero UUID, no value when optional, empty list).
Value defaultValue(const Property&);

struct ObjectSchema {
    std::string className;
    std::vector<Property> properties;  // declaration order

    // nullptr when there is no property of that name.
    const Property* property(std::string_view name) const;
    // nullptr when the class has no primary key.
    const Property* primaryKey() const;

    friend bool operator==(const ObjectSchema&, const ObjectSchema&) = default;
};

struct Schema {
    std::vector<ObjectSchema> classes;

    // nullptr when there is no class of that name.
    const ObjectSchema* objectSchema(std::string_view className) const;

    friend bool operator==(const Schema&, const Schema&) = default;
};

}  // namespace objectstore
