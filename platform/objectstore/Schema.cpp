#include "platform/objectstore/Schema.h"

#include <algorithm>
#include <cctype>

namespace objectstore {

namespace {
struct TypeNames {
    PropertyType type;
    std::string_view declared;
    std::string_view readable;
};
constexpr TypeNames kTypes[] = {
    {PropertyType::Int, "INTEGER", "int"},
    {PropertyType::Int16, "INT16", "int16"},
    {PropertyType::Bool, "BOOLEAN", "bool"},
    {PropertyType::Double, "DOUBLE", "double"},
    {PropertyType::Float, "FLOAT", "float"},
    {PropertyType::String, "TEXT", "string"},
    {PropertyType::Data, "BLOB", "data"},
    {PropertyType::Date, "TIMESTAMP", "date"},
    {PropertyType::UUID, "UUID", "uuid"},
    {PropertyType::Object, "LINK", "object"},
    {PropertyType::LinkingObjects, "", "linking objects"},
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}
}  // namespace

std::string_view declaredTypeName(PropertyType t) {
    for (const auto& n : kTypes)
        if (n.type == t) return n.declared;
    return "";
}

std::optional<PropertyType> propertyTypeFromDeclaredName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (const auto& n : kTypes)
        if (!n.declared.empty() && equalsIgnoringCase(n.declared, name)) return n.type;
    return std::nullopt;
}

std::string_view propertyTypeName(PropertyType t) {
    for (const auto& n : kTypes)
        if (n.type == t) return n.readable;
    return "";
}

Value defaultValue(const Property& p) {
    if (!p.initialValue.isNull()) return p.initialValue;
    if (p.isList) return Value(ValueList{});
    if (p.isOptional || p.type == PropertyType::Object || p.type == PropertyType::LinkingObjects)
        return Value();
    switch (p.type) {
        case PropertyType::Int:
        case PropertyType::Int16:
            return Value(std::int64_t{0});
        case PropertyType::Bool:
            return Value(false);
        case PropertyType::Double:
        case PropertyType::Float:
            return Value(0.0);
        case PropertyType::String:
            return Value(std::string());
        case PropertyType::Data:
            return Value(foundation::Data{});
        case PropertyType::Date:
            return Value(foundation::Date{});
        case PropertyType::UUID:
            return Value(foundation::UUID{});
        default:
            return Value();
    }
}

const Property* ObjectSchema::property(std::string_view name) const {
    for (const auto& p : properties)
        if (p.name == name) return &p;
    return nullptr;
}

const Property* ObjectSchema::primaryKey() const {
    for (const auto& p : properties)
        if (p.isPrimaryKey) return &p;
    return nullptr;
}

const ObjectSchema* Schema::objectSchema(std::string_view className) const {
    for (const auto& c : classes)
        if (c.className == className) return &c;
    return nullptr;
}

}  // namespace objectstore
