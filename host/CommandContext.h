#pragma once

#include <ostream>

#include "host/WidgetCatalogue.h"

namespace host {

// What every command runs with: the widgets (bundle built on first use) and the two output streams.
struct CommandContext {
    WidgetCatalogue& widgets;
    std::ostream& out;
    std::ostream& err;
};

}  // namespace host
