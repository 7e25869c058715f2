#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"
#include "host/Command.h"
#include "host/Options.h"

namespace host {

// What a command line asks for: a command with the global options, or only a text to print (help,
// version).
struct CommandLine {
    GlobalOptions global;
    std::optional<Command> command;
    std::string text;  // for standard output when there is no command
};

// Parses the whole command line after the program name: global options before or after the command,
// `--name value` and `--name=value`, `--help` for the program or any command, `--version`. Everything is
// checked here and nothing is opened: kinds and families against `widgets`, requests, appearances and
// output formats against their sets (an error lists the valid ones), numbers against their ranges, the
// folders of output files must exist. Throws UsageError with one line. The world's settings (--now,
// --tz, --locale, --os, --device) are checked by worldFor.
CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::vector<wotd::WidgetListing>& widgets);

}  // namespace host
