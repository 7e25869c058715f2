#pragma once

#include <string_view>

namespace foundation {

// Writes all of `text` to the file descriptor, retrying short and interrupted writes; false when the
// descriptor stops taking bytes (the reader of a pipe went away, a write error).
bool writeAll(int fd, std::string_view text);

}  // namespace foundation
