#include "platform/objectstore/Session.h"

#include "platform/objectstore/Error.h"

// FIXME: implementation in progress; every operation reports that it is not available yet.
namespace objectstore::detail {

struct Session::Impl {
    Schema schema;
    std::filesystem::path path;
};

namespace {
[[noreturn]] void notYet() {
    throw Error("objectstore: not implemented yet");
}
}  // namespace

std::shared_ptr<Session> Session::open(const Configuration& c) {
    auto impl = std::make_unique<Impl>();
    impl->schema = c.schema;
    impl->path = c.fileURL;
    return std::make_shared<Session>(std::move(impl));
}
Session::Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Session::~Session() = default;
const Schema& Session::schema() const {
    return impl_->schema;
}
const std::filesystem::path& Session::path() const {
    return impl_->path;
}
const ObjectSchema& Session::objectSchema(std::string_view) const {
    notYet();
}
std::shared_ptr<const ObjectSchema> Session::sharedObjectSchema(std::string_view) const {
    notYet();
}
void Session::checkTypedClass(const ObjectSchema&, const void*) {}
Condition Session::equals(std::string_view, std::string_view, const Value&) const {
    notYet();
}
Condition Session::linkingTo(std::string_view, std::string_view, ObjectKey) const {
    notYet();
}
void Session::checkSortable(std::string_view, std::string_view) const {
    notYet();
}
std::size_t Session::count(const Query&) {
    notYet();
}
std::optional<ObjectKey> Session::keyAt(const Query&, std::size_t) {
    notYet();
}
std::vector<ObjectKey> Session::keys(const Query&) {
    notYet();
}
std::optional<std::vector<Value>> Session::load(std::string_view, ObjectKey) {
    notYet();
}
std::optional<ObjectKey> Session::findByPrimaryKey(std::string_view, const Value&) {
    notYet();
}
ObjectKey Session::add(std::string_view, const std::vector<Value>&, bool, ObjectKey) {
    notYet();
}
void Session::update(std::string_view, ObjectKey, const std::vector<Value>&) {
    notYet();
}
void Session::remove(std::string_view, ObjectKey) {
    notYet();
}
Value Session::get(const TableSet&, const ObjectSchema&, ObjectKey, std::string_view) {
    notYet();
}
void Session::set(const TableSet&, const ObjectSchema&, ObjectKey, std::string_view, const Value&) {
    notYet();
}
bool Session::exists(const TableSet&, std::string_view, ObjectKey) {
    notYet();
}
bool Session::isInWriteTransaction() const {
    return false;
}
void Session::beginWrite() {
    notYet();
}
void Session::commitWrite() {
    notYet();
}
void Session::cancelWrite() {
    notYet();
}

}  // namespace objectstore::detail
