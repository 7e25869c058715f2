#include "host/Host.h"

#include <stdlib.h>

#include <exception>
#include <filesystem>
#include <variant>

#include "host/AppCommands.h"
#include "host/CommandContext.h"
#include "host/CommandLine.h"
#include "host/ObjectCommands.h"
#include "host/Options.h"
#include "host/RunLoop.h"
#include "host/Studio.h"
#include "host/WidgetCommands.h"
#include "platform/ui/Assets.h"

namespace host {

namespace {

// Makes `folder` the asset folder of this process and of the extension processes it starts.
void useAssets(const std::filesystem::path& folder) {
    const auto absolute = std::filesystem::absolute(folder);
    ui::Assets::setSharedDirectory(absolute);
    ::setenv("WOTD_ASSET_DIR", absolute.c_str(), 1);
}

}  // namespace

int runHost(std::vector<std::string> arguments, std::ostream& out, std::ostream& err) {
    try {
        // The widgets' listing checks the command line; the bundle is built only by a command that needs it,
        // once the command line has been checked and the world installed.
        WidgetCatalogue widgets;
        const CommandLine line = parseCommandLine(arguments, widgets.listing());
        if (!line.command) {
            out << line.text;
            return 0;
        }
        const auto installed = worldFor(line.global, *line.command).install();
        if (line.global.assets) useAssets(*line.global.assets);
        CommandContext context{widgets, out, err};
        return std::visit([&](const auto& command) { return execute(command, context); }, *line.command);
    } catch (const UsageError& error) {
        err << "widget-host: " << error.message << '\n';
        return 2;
    } catch (const std::exception& error) {
        err << "widget-host: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace host
