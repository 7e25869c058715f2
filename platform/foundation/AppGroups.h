#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace foundation {

// Application-group containers: one folder per group identifier, shared by every program of the group.
// Thread-safe.
struct AppGroups {
    // The folder `<root>/<groupIdentifier>`, created with its parents when missing.
    // nullopt when the identifier is not usable as a folder name (see isValidGroupIdentifier), when no root
    // can be determined, or when the folder cannot be created.
    static std::optional<std::filesystem::path> containerURL(std::string_view groupIdentifier);

    // Where containers live from now on. An empty path restores the default:
    // `$XDG_DATA_HOME/app-groups` when XDG_DATA_HOME is an absolute path, else `~/.local/share/app-groups`.
    static void setRoot(std::filesystem::path root);

    // The root last given to setRoot; nullopt while the default is in effect.
    static std::optional<std::filesystem::path> configuredRoot();

    // Changes with every setRoot, so holders of open container files can tell that the root moved.
    static std::uint64_t rootGeneration();

    // The root in effect (nullopt when it cannot be determined: no home folder). Does not create it.
    static std::optional<std::filesystem::path> root();

    // True for a non-empty name without "/", "..", "\0", and other than ".".
    static bool isValidGroupIdentifier(std::string_view groupIdentifier);
};

}  // namespace foundation
