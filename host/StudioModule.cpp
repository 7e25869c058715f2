// `serve` from the program's side: loads the studio module and runs the command there (see Studio.h).
#include "host/Studio.h"
#include "platform/foundation/SharedLibrary.h"

namespace host {

int execute(const ServeStudio& command, CommandContext& context) {
    // Loaded once and never unloaded: the server's threads run its code until the command returns.
    static const foundation::SharedLibrary module =
        foundation::SharedLibrary::module("libwotd-studio.so", WOTD_MODULE_SUBDIR, WOTD_STUDIO_MODULE_BUILD_PATH);
    int (*serve)(const ServeStudio*, CommandContext*) = nullptr;
    module.bind(serve, "wotd_studio_serve");
    return serve(&command, &context);
}

}  // namespace host
