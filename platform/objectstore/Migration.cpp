#include "platform/objectstore/Migration.h"

#include "platform/objectstore/Error.h"

namespace objectstore {

struct Migration::Impl {
    Schema oldSchema;
    Schema newSchema;
};

const Schema& Migration::oldSchema() const {
    return impl_.oldSchema;
}
const Schema& Migration::newSchema() const {
    return impl_.newSchema;
}
void Migration::enumerateObjects(std::string_view,
                                 const std::function<void(const DynamicObject*, DynamicObject*)>&) {
    throw Error("objectstore: not implemented yet");
}
void Migration::renameProperty(std::string_view, std::string_view, std::string_view) {
    throw Error("objectstore: not implemented yet");
}
void Migration::deleteObject(DynamicObject&) {
    throw Error("objectstore: not implemented yet");
}
DynamicObject Migration::createObject(std::string_view, const std::vector<std::pair<std::string, Value>>&) {
    throw Error("objectstore: not implemented yet");
}

}  // namespace objectstore
