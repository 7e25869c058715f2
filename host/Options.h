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
    // --containers, --now, --tz, --locale, --os, --device, --seed as given (checked by worldFor).
    widgethost::SimulatedWorld::Settings world;
    // --assets: the asset folder, over $WOTD_ASSET_DIR and the installed or source-tree one.
    std::optional<std::filesystem::path> assets;
};

// The world a command runs in: the defaults of the command (the platform's, or for `demo` a fixed time
// in UTC, seed 0, over a sample container in its output folder), with the global options over them; a
// fixed time (--now) seeds the random draws with 0 unless --seed says otherwise. Throws
// UsageError naming the option for a time that is not one (SimulatedWorld::parseTime), an unknown zone,
// a locale without data, a malformed OS version, an unknown device (listing the known ones) or a seed
// that is not a whole number.
widgethost::SimulatedWorld worldFor(const GlobalOptions& options, const Command& command);

}  // namespace host
