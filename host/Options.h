#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/Command.h"
#include "platform/widgethost/SimulatedWorld.h"

namespace host {

// Thrown for anything wrong on the command line; the message is the one line shown to the user.
struct UsageError {
    std::string message;
};

// The options every command accepts, before or after the command name.
struct GlobalOptions {
    // --containers, --now, --tz, --locale, --os, --device as given (checked by worldFor).
    widgethost::SimulatedWorld::Settings world;
    // --assets: the asset folder, over $WOTD_ASSET_DIR and the installed or source-tree one.
    std::optional<std::filesystem::path> assets;
};

// The world a command runs in: the defaults of the command (the platform's, or for `demo` a fixed time
// in UTC over a sample container in its output folder), with the global options over them. Throws
// UsageError naming the option for a time that is not one (SimulatedWorld::parseTime), an unknown zone,
// a locale without data, a malformed OS version or an unknown device (listing the known ones).
widgethost::SimulatedWorld worldFor(const GlobalOptions& options, const Command& command);

}  // namespace host
