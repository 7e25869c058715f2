#include <iostream>
#include <optional>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"
#include "host/Host.h"
#include "host/Options.h"
#include "host/WidgetCommands.h"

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
    const widgethost::WidgetBundle bundle =
        options && !options->help ? wotd::WidgetBundle_new{}.body() : widgethost::WidgetBundle{};
    return host::runHost(bundle, std::move(arguments), std::cout, std::cerr);
}
