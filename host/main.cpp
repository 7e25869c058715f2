#include <iostream>
#include <optional>

#include "host/Host.h"
#include "host/Options.h"
#include "host/WidgetCommands.h"

// The extension's bundle once it is part of the build; until then the host serves an empty catalogue.
#if __has_include("ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h")
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"
#define WIDGET_HOST_HAS_BUNDLE 1
#endif

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Building the bundle opens stores in the group containers, so the container root and the other
    // globals must be in effect first. A bad command line or a request for help builds no bundle.
    std::optional<host::GlobalOptions> options;
    std::optional<widgethost::SimulatedWorld::Installation> world;
    try {
        std::vector<std::string> rest = arguments;
        options = host::takeGlobalOptions(rest);
        const std::string command = rest.empty() ? "" : rest.front();
        if (!rest.empty()) rest.erase(rest.begin());
        world.emplace(host::worldFor(*options, command, rest).install());
    } catch (const host::UsageError&) {
        options.reset();
    }
#ifdef WIDGET_HOST_HAS_BUNDLE
    const widgethost::WidgetBundle bundle =
        options && !options->help ? wotd::WidgetBundle_new{}.body() : widgethost::WidgetBundle{};
#else
    const widgethost::WidgetBundle bundle;
#endif
    return host::runHost(bundle, std::move(arguments), std::cout, std::cerr);
}
