#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/foundation/Data.h"

namespace foundation {

// A regular file open for reading. Opening never waits: the file is opened non-blocking and checked
// with fstat before anything reads it, so a FIFO or device put where a file belongs is refused instead
// of hanging the reader, and a directory is refused too. Owns its descriptor; movable, not copyable.
class RegularFile {
  public:
    // Symbolic links are followed (callers confine them first, see ContainerFile); nullopt when the path
    // is missing, not a regular file or cannot be opened.
    static std::optional<RegularFile> open(const std::filesystem::path& path);

    // The whole content of the regular file at `path`; nullopt when it cannot be opened as above, is
    // larger than maxBytes, or cannot be read.
    static std::optional<Data> contents(const std::filesystem::path& path, std::size_t maxBytes);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // Size when opened.
    std::uint64_t size() const { return size_; }
    // Up to `count` bytes from the start (fewer when the file is shorter); nullopt on a read error.
    std::optional<Data> read(std::size_t count) const;

  private:
    RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace foundation
