#pragma once

#include <filesystem>
#include <string_view>

namespace foundation {

// What a name inside an application-group container leads to once symbolic links are followed. Files of
// a container are outside input: another program may have put a link, a directory or a FIFO where a
// file belongs, and nothing may be read or created outside the container through them.
struct ContainerFile {
    enum class Kind {
        regular,       // a regular file inside the container (reached directly or through links)
        missing,       // nothing there; creating it would create it inside the container
        notRegular,    // a directory, FIFO, socket or device, or a path through a file
        outside,       // a link leads out of the container (or the container cannot be resolved)
        danglingLink,  // a symbolic link to nothing: creating "it" would create the link's target
    };

    Kind kind = Kind::outside;
    // The real path (every link resolved, inside the container) for `regular` and `missing`; empty
    // otherwise.
    std::filesystem::path realPath;

    // Resolves `relative` ("default.sqlite", "Library/Preferences/x.sqlite") below `container`. A
    // relative path that is absolute or empty, or whose ".." leave the container, is `outside`.
    // Touches nothing; a later change of the folder by another process is not seen.
    static ContainerFile resolve(const std::filesystem::path& container, const std::filesystem::path& relative);

    // "a FIFO or directory", "a link out of the container", ... for error messages.
    static std::string_view describe(Kind kind);
};

}  // namespace foundation
