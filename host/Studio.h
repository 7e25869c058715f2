#pragma once

#include "host/Command.h"
#include "host/CommandContext.h"

namespace host {

// `serve`: the preview studio, an HTTP server (loopback by default) for one page (assets/studio/) that
// shows every widget in every family in light and dark at a simulated time the page chooses, with the
// reloads of a simulated span, the deep link of a click and the laid-out tree. Pictures and timelines
// come from the extension process (a crash, timeout or memory cap there marks the tile and the next
// request starts a new one); taps and trees are laid out in this process, like `tap`. When a file under
// the container root or the asset folder changes, the page is told over server-sent events (/events)
// and draws again. Prints the address (with the port chosen for --port 0) and serves until SIGINT or
// SIGTERM; 0 then, 1 when the address cannot be bound.
//
// The server and its HTTP library live in the module libwotd-studio.so (Studio.cpp), loaded by this
// command only: the library brings TLS and compression libraries that no other command should pay for at
// start-up. The module takes everything else it uses from the program, which exports its symbols.
int execute(const ServeStudio& command, CommandContext& context);

// The command itself, in the module.
int serveStudio(const ServeStudio& command, CommandContext& context);

}  // namespace host
