#include "platform/objectstore/DynamicObject.h"

namespace objectstore {

DynamicObject::DynamicObject(std::shared_ptr<detail::Session> session,
                             std::shared_ptr<const ObjectSchema> schema, detail::TableSet tables,
                             ObjectKey key)
    : session_(std::move(session)), schema_(std::move(schema)), tables_(std::move(tables)), key_(key) {}

Value DynamicObject::get(std::string_view property) const {
    return session_->get(tables_, *schema_, key_, property);
}

void DynamicObject::set(std::string_view property, Value value) {
    session_->set(tables_, *schema_, key_, property, value);
}

}  // namespace objectstore
