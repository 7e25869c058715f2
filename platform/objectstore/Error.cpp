#include "platform/objectstore/Error.h"

namespace objectstore {

namespace {
std::string withFile(const std::string& message, const std::filesystem::path& file) {
    if (file.empty()) return message;
    return file.string() + ": " + message;
}
}  // namespace

Error::Error(const std::string& message, std::filesystem::path file_, int sqliteCode_)
    : std::runtime_error(withFile(message, file_)), file(std::move(file_)), sqliteCode(sqliteCode_) {}

}  // namespace objectstore
