#pragma once

#include <cstdint>
#include <filesystem>

namespace objectstore::detail {

// What stat() says about a path at one moment: whether a regular file is there, which one (device and
// inode), and its size and modification time. Lets the object store tell, without opening anything,
// whether a database file is still the one it saw before and whether anything was written to it.
struct FileState {
    bool exists = false;  // a regular file is at the path
    std::uint64_t device = 0, inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    // The state of the path now (not following a missing file: exists is then false).
    static FileState of(const std::filesystem::path& path);

    // The same file (device and inode), or both absent.
    bool sameFile(const FileState& other) const {
        return exists == other.exists && device == other.device && inode == other.inode;
    }
    // The same file, neither resized nor written since.
    bool operator==(const FileState&) const = default;
};

}  // namespace objectstore::detail
