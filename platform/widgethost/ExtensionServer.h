#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/widgethost/WidgetBundle.h"

namespace widgethost {

// Serves a host over a line protocol (docs/extension-protocol.md): one JSON request per line of `in`,
// one JSON answer per line on `out`, flushed after each answer. Returns at the end of `in`.
// A line that is not a valid request gets an error answer and the server goes on with the next one;
// nothing a request contains ends the loop. A line longer than ExtensionServer::maxLineBytes is read to
// its end without being kept and answered with a parseError. Requests run one at a time on the calling thread and
// install their simulated environment (clock, zone, locale, OS version, container root) process-wide.
void serveExtension(const WidgetBundle& bundle, std::istream& in, std::ostream& out);

// The state of one serving session: the bundle, the environment the process started with (restored
// for every field a request leaves out) and the last answer per widget, family and request kind, which
// render requests draw from.
class ExtensionServer {
  public:
    // Remembers the current zone, locale, OS version and container root as the defaults. A request
    // without "now" runs on the real clock.
    explicit ExtensionServer(const WidgetBundle& bundle);

    // The answer to one request line, without the newline. Never throws. The line is read as JSON within
    // maxLineBytes and foundation::JSONReader's nesting limit (parseError beyond them); the request's
    // "id" must be a string, a number or null (badRequest, answered with a null id, otherwise).
    std::string answer(const std::string& line);

    // The longest request line read.
    static constexpr std::size_t maxLineBytes = 1024 * 1024;

  private:
    struct Session;
    std::shared_ptr<Session> session_;
};

// The serve loop an extension process runs by default: serveExtension over standard input and a private
// copy of standard output. Standard output itself is pointed at standard error for the duration, so
// that stray prints of libraries cannot break the protocol.
void serveStandardStreams(const WidgetBundle& bundle, const std::vector<std::string>& arguments);

}  // namespace widgethost
