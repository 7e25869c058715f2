#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host {

// The whole command line after the program name. Returns the exit status: 0 on success, 2 for a
// usage error (one line on `err`), 1 for anything else that failed. The whole command line is checked
// before any file is opened; the extension's bundle is built only by the commands that need it.
int runHost(std::vector<std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace host
