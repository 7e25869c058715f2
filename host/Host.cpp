#include "host/Host.h"

#include <stdlib.h>

#include <exception>
#include <filesystem>
#include <map>

#include "host/AppCommands.h"
#include "host/Options.h"
#include "host/RunLoop.h"
#include "host/WidgetCommands.h"
#include "platform/ui/Assets.h"

namespace host {

namespace {

constexpr const char* generalHelp =
    R"(usage: widget-host [global options] COMMAND [arguments]

Global options (accepted before or after the command):
  --containers DIR   root of the application-group containers
  --now TIME         simulated current time, ISO 8601 (e.g. 2026-03-01T09:00:00+01:00)
  --tz ZONE          device time zone (IANA name)
  --locale ID        device locale (e.g. en_US)
  --os VERSION       simulated OS version (e.g. 17.0)
  --device NAME      device profile whose widget sizes are used
  --assets DIR       asset folder (colours, images, fonts, strings); default $WOTD_ASSET_DIR, else
                     ../share/WordOfTheDayWidgets beside the program, else the source tree's
  --help             this text, or a command's help after the command
  --version          the program's version

Commands:
  widgets                                   the widget catalogue as JSON
  placeholder|snapshot|timeline KIND [--family F]
                                            a widget's answer as JSON
  render KIND --family F [--request R] [--appearance light|dark] [--scale N] -o FILE [--tree FILE.json]
                                            draws a widget entry to PNG, SVG or PDF
  tap KIND --family F --at X,Y              the URL a tap at that point opens, or none
  run --out DIR [--until TIME] [--speed N|max] [--extension PATH] [--memory-cap MB]
                                            the host loop over the extension process
  demo [--out DIR]                          renders the whole gallery into DIR/index.html
  app seed|put|get|delete|pref|image       the main-application stand-in
)";

const std::map<std::string, std::string>& commandHelp() {
    static const std::map<std::string, std::string> help = {
        {"widgets",
         "usage: widget-host widgets\n  Prints every widget: kind, displayName, description, families.\n"},
        {"placeholder",
         "usage: widget-host placeholder KIND [--family F]\n"
         "  The placeholder entry as JSON; every supported family without --family.\n"
         "  Families: systemSmall, systemMedium, systemLarge, accessoryRectangular.\n"},
        {"snapshot",
         "usage: widget-host snapshot KIND [--family F]\n"
         "  The gallery snapshot entry as JSON; every supported family without --family.\n"},
        {"timeline",
         "usage: widget-host timeline KIND [--family F]\n"
         "  The timeline entries and reload policy as JSON; every supported family without --family.\n"},
        {"render",
         "usage: widget-host render KIND --family F [--request placeholder|snapshot|timeline]\n"
         "         [--appearance light|dark] [--scale N] -o FILE.png|.svg|.pdf [--tree FILE.json]\n"
         "  Draws the first entry of the answer (default: timeline); --tree writes the laid-out tree.\n"},
        {"tap",
         "usage: widget-host tap KIND --family F --at X,Y\n"
         "  Prints the URL a tap at X,Y (points from the top left) opens, or none.\n"},
        {"run",
         "usage: widget-host run --out DIR [--until TIME] [--speed N|max] [--extension PATH]\n"
         "         [--memory-cap MB] [--timeout S] [--scale N]\n"
         "  Places every widget in every family, asks the extension process for timelines, renders each\n"
         "  current entry to DIR/KIND-FAMILY.png and waits until the next reload, from --now (default: the\n"
         "  real time) until --until (default: until interrupted), --speed times faster than real time\n"
         "  (max: no waiting). Counts reloads per widget per rolling 24 hours against the daily budget of\n"
         "  40 to 70; summary on stdout, details in DIR/run-report.json. The extension (default:\n"
         "  widget-extension next to widget-host) is killed when its resident memory passes --memory-cap\n"
         "  (default 30 MB; 0: no cap) or a request takes longer than --timeout (default 30 s), and started\n"
         "  again on demand. --scale 0 renders nothing.\n"},
        {"demo",
         "usage: widget-host demo [--out DIR]\n"
         "  Renders every widget, family, request and appearance into DIR (default demo-out) with an\n"
         "  index.html gallery; seeds DIR/containers unless --containers is given. Default time\n"
         "  2026-03-02T09:00:00Z in UTC unless --now/--tz are given.\n"},
        {"app",
         "usage: widget-host app seed [--force]\n"
         "       widget-host app put CLASS JSON [--update]\n"
         "       widget-host app get CLASS [KEY]\n"
         "       widget-host app delete CLASS KEY\n"
         "       widget-host app pref set KEY (--string S | --data-file F | --bool true|false)\n"
         "       widget-host app pref get KEY\n"
         "       widget-host app image add URL FILE\n"},
    };
    return help;
}

// Makes `folder` the asset folder of this process and of the extension processes it starts.
void useAssets(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) throw UsageError{"--assets: not a folder: " + folder.string()};
    const auto absolute = std::filesystem::absolute(folder);
    ui::Assets::setSharedDirectory(absolute);
    ::setenv("WOTD_ASSET_DIR", absolute.c_str(), 1);
}

}  // namespace

int runHost(std::vector<std::string> arguments, std::ostream& out, std::ostream& err) {
    try {
        const GlobalOptions options = takeGlobalOptions(arguments);
        if (options.version) {
            out << "widget-host " << WOTD_VERSION << '\n';
            return 0;
        }
        if (options.assets) useAssets(*options.assets);
        if (arguments.empty()) {
            if (options.help) {
                out << generalHelp;
                return 0;
            }
            throw UsageError{"missing command (see widget-host --help)"};
        }
        const std::string command = arguments.front();
        arguments.erase(arguments.begin());
        const auto help = commandHelp().find(command);
        if (help == commandHelp().end()) throw UsageError{"unknown command: " + command};
        if (options.help) {
            out << help->second;
            return 0;
        }
        const auto installed = worldFor(options, command, arguments).install();
        // Commands check their arguments before they build the bundle or open any file.
        WidgetCatalogue catalogue;
        if (command == "widgets") {
            if (!arguments.empty()) throw UsageError{"widgets: unexpected argument " + arguments[0]};
            return listWidgets(catalogue, out);
        }
        if (command == "app") return runApp(arguments, out);
        if (command == "render") return renderWidget(catalogue, arguments, out);
        if (command == "demo") return runDemo(catalogue, arguments, out, err);
        if (command == "run") return runCommand(arguments, out, err);
        if (command == "tap") return tapWidget(catalogue, arguments, out);
        return answerRequest(catalogue, command, arguments, out);
    } catch (const UsageError& error) {
        err << "widget-host: " << error.message << '\n';
        return 2;
    } catch (const std::exception& error) {
        err << "widget-host: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace host
