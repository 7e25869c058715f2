#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/widgethost/WidgetBundle.h"

namespace host {

// The whole command line after the program name. Returns the exit status: 0 on success, 2 for a
// usage error (one line on `err`), 1 for anything else that failed.
int runHost(const widgethost::WidgetBundle& bundle, std::vector<std::string> arguments, std::ostream& out,
            std::ostream& err);

}  // namespace host
