#pragma once

#include <string_view>

namespace wotd {

// Diagnostic logging of the extension. Messages go to standard error, one line each, prefixed with
// the level; nothing is kept. The widget flows log only an image drawn without its picture because its
// decode would take too much memory (ImageService::reportOverBudget), once per image.
struct Log {
    static void debug(std::string_view message);
    static void info(std::string_view message);
    static void warning(std::string_view message);
    static void error(std::string_view message);
};

}  // namespace wotd
