#include "platform/objectstore/FileState.h"

#include <sys/stat.h>

namespace objectstore::detail {

FileState FileState::of(const std::filesystem::path& path) {
    struct stat st {};
    FileState state;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return state;
    state.exists = true;
    state.device = static_cast<std::uint64_t>(st.st_dev);
    state.inode = static_cast<std::uint64_t>(st.st_ino);
    state.size = static_cast<std::uint64_t>(st.st_size);
    state.modifiedNanoseconds =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return state;
}

}  // namespace objectstore::detail
