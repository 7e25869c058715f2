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

}  // namespace objectstore
