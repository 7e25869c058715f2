#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/widgethost/SimulatedWorld.h"

namespace host {

// Thrown for anything wrong on the command line; the message is the one line shown to the user.
struct UsageError {
    std::string message;
};

// The options every command accepts, before or after the command name.
struct GlobalOptions {
    // --containers, --now, --tz, --locale, --os, --device as given (checked when taken).
    widgethost::SimulatedWorld::Settings world;
    // --assets: the asset folder, over $WOTD_ASSET_DIR and the installed or source-tree one.
    std::optional<std::filesystem::path> assets;
    bool help = false;
    bool version = false;
};

// Removes the global options from `arguments` (which keeps the command and its own options, in order)
// and returns them. Throws UsageError for a missing value, an unparsable time, an unknown zone,
// OS version or device.
GlobalOptions takeGlobalOptions(std::vector<std::string>& arguments);

// The world a command runs in: the defaults of the command (the platform's, or for `demo` a fixed time
// in UTC over a sample container in its output folder), with the global options over them.
// `arguments` are the command's own, after the command name.
widgethost::SimulatedWorld worldFor(const GlobalOptions& options, const std::string& command,
                                    const std::vector<std::string>& arguments);

// Reads the value after the option at `i` (advancing `i`); throws UsageError naming the option when
// there is none.
const std::string& optionValue(const std::vector<std::string>& arguments, std::size_t& i);

}  // namespace host
