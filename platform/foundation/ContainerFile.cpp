#include "platform/foundation/ContainerFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace foundation {

namespace fs = std::filesystem;

namespace {

bool isWithin(const fs::path& path, const fs::path& folder) {
    const auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end() && p != path.end();
}

}  // namespace

ContainerFile ContainerFile::resolve(const fs::path& container, const fs::path& relative) {
    if (relative.empty() || relative.is_absolute()) return {};
    std::error_code ec;
    const fs::path root = fs::canonical(container, ec);
    if (ec) return {};
    // Every existing part of the path is resolved, links included; what is left is taken as written.
    const fs::path real = fs::weakly_canonical(root / relative, ec);
    if (ec || !isWithin(real, root)) return {};

    struct stat st {};
    if (::lstat(real.c_str(), &st) == 0) {
        // weakly_canonical followed every link that leads somewhere, so a link left is one to nothing.
        if (S_ISLNK(st.st_mode)) return {Kind::danglingLink, {}};
        if (S_ISREG(st.st_mode)) return {Kind::regular, real};
        return {Kind::notRegular, {}};
    }
    if (errno != ENOENT) return {Kind::notRegular, {}};
    // Missing: the nearest existing folder on the way must be a real folder, not a link to nothing.
    for (fs::path folder = real.parent_path(); isWithin(folder, root) || folder == root;
         folder = folder.parent_path()) {
        if (::lstat(folder.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) return {Kind::danglingLink, {}};
        if (!S_ISDIR(st.st_mode)) return {Kind::notRegular, {}};
        return {Kind::missing, real};
    }
    return {};
}

std::string_view ContainerFile::describe(Kind kind) {
    switch (kind) {
        case Kind::regular:
            return "a regular file";
        case Kind::missing:
            return "missing";
        case Kind::notRegular:
            return "not a regular file (a directory, FIFO, socket or device)";
        case Kind::outside:
            return "outside its container (a symbolic link leads out of it)";
        case Kind::danglingLink:
            return "a symbolic link to nothing";
    }
    return "unusable";
}

}  // namespace foundation
