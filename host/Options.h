#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace host {

// Thrown for anything wrong on the command line; the message is the one line shown to the user.
struct UsageError {
    std::string message;
};

// The options every command accepts, before or after the command name.
struct GlobalOptions {
    std::optional<std::filesystem::path> containers;
    std::optional<foundation::Date> now;
    std::optional<std::string> timeZone;
    std::optional<std::string> locale;
    std::optional<std::string> os;
    std::optional<std::string> device;
    bool help = false;
};

// Removes the global options from `arguments` (which keeps the command and its own options, in order)
// and returns them. Throws UsageError for a missing value, an unparsable time, an unknown zone,
// OS version or device.
GlobalOptions takeGlobalOptions(std::vector<std::string>& arguments);

// Installs the options process-wide: container root, fixed clock, device zone, locale, OS version.
// Without --containers the platform's default container root stays in effect.
void apply(const GlobalOptions& options);

// Reads the value after the option at `i` (advancing `i`); throws UsageError naming the option when
// there is none.
const std::string& optionValue(const std::vector<std::string>& arguments, std::size_t& i);

}  // namespace host
