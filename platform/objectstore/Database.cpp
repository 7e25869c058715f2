#include "platform/objectstore/Database.h"

namespace objectstore {

Database Database::open(const Configuration& configuration) {
    return Database(detail::Session::open(configuration));
}

Database::~Database() {
    try {
        if (session_ && session_->isInWriteTransaction()) session_->cancelWrite();
    } catch (...) {
    }
}

DynamicResults Database::dynamicObjects(std::string_view className) const {
    return DynamicResults(session_, detail::Query{std::string(session_->objectSchema(className).className)});
}

std::optional<DynamicObject> Database::dynamicObject(std::string_view className,
                                                     const Value& primaryKey) const {
    auto schema = session_->sharedObjectSchema(className);
    auto key = session_->findByPrimaryKey(schema->className, primaryKey);
    if (!key) return std::nullopt;
    return DynamicObject(session_, std::move(schema), detail::TableSet{}, *key);
}

std::optional<DynamicObject> Database::dynamicObject(std::string_view className, ObjectKey key) const {
    auto schema = session_->sharedObjectSchema(className);
    if (!session_->exists(detail::TableSet{}, schema->className, key)) return std::nullopt;
    return DynamicObject(session_, std::move(schema), detail::TableSet{}, key);
}

DynamicObject Database::createObject(std::string_view className,
                                     const std::vector<std::pair<std::string, Value>>& values) {
    auto schema = session_->sharedObjectSchema(className);
    std::vector<Value> row;
    row.reserve(schema->properties.size());
    for (const auto& p : schema->properties) row.push_back(p.isPersisted() ? defaultValue(p) : Value());
    for (const auto& [name, value] : values) {
        const Property* p = schema->property(name);
        if (!p) throw Error("no property " + name + " in " + schema->className, path());
        if (!p->isPersisted())
            throw Error(schema->className + "." + name + " is an inverse relation and cannot be set", path());
        row[static_cast<std::size_t>(p - schema->properties.data())] = value;
    }
    const ObjectKey key = session_->add(schema->className, row, false, ObjectKey{});
    return DynamicObject(session_, std::move(schema), detail::TableSet{}, key);
}

void Database::remove(const DynamicObject& object) {
    session_->remove(object.objectSchema().className, object.key());
}

}  // namespace objectstore
