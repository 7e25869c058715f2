#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace objectstore {

// The one error type of the object store. what() reads "<file>: <message>" when a file is known.
// sqliteCode is the SQLite result code behind the failure, 0 when SQLite did not report one.
struct Error : std::runtime_error {
    std::filesystem::path file;
    int sqliteCode = 0;

    explicit Error(const std::string& message, std::filesystem::path file = {}, int sqliteCode = 0);
};

}  // namespace objectstore
