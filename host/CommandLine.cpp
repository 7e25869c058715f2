/*
 * Builds the widget-host command tree with CLI11, parses the arguments, and turns what was given
 * into one checked `Command` plus the global world settings. Every option writes into a single
 * `Values` record. After parsing, each global option's count decides whether it is copied into
 * `line.global`, and the one subcommand that parsed decides which `Command` alternative is built
 * from `Values`. Help, version and bash-completion requests return text instead of a command.
 * CLI11 errors and the checks that span several options throw `UsageError`. Validators settle
 * names, ranges, files and folders during parsing, so the build step can dereference the values
 * they vouched for.
 */
#include "host/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "platform/ui/DeviceProfile.h"

namespace host {

namespace {

using widgethost::RequestKind;
using widgethost::WidgetFamily;

// Separates names with ", " and never puts one in front of the first: {"small", "large"} gives
// "small, large", and an empty list gives "".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Accepts exactly `names`; the error lists them.
CLI::Validator oneOf(std::vector<std::string> names, std::string plural) {
    // The lambda captures its own copies of `names` and `plural`, so the validator outlives the
    // caller's vectors. CLI11 takes an empty returned string as acceptance and any other string as
    // the error message.
    return CLI::Validator(
        [names, plural](std::string& input) -> std::string {
            if (std::find(names.begin(), names.end(), input) != names.end()) return {};
            return "unknown value " + input + " (" + plural + ": " + joined(names) + ")";
        },
        "");
}

// `strtod` must consume the whole text, so "1.5x" is refused while "1.5" gives 1.5. The empty
// check comes first because `strtod` on "" leaves `end` at the terminator. "inf" and "nan" parse
// but fail `isfinite`, so they are refused too.
std::optional<double> number(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A number from `low` to `high`; with `zero`, also 0.
enum class AlsoZero { no, yes };
// Both bounds are inclusive. `AlsoZero::yes` lets 0 through even when `low` is above it: with
// `numberFrom(0.5, 8, AlsoZero::yes)`, 0 and 0.5 pass, and 0.3 is refused with "expected 0 or a
// number from 0.5 to 8, got 0.3".
CLI::Validator numberFrom(double low, double high, AlsoZero zero = AlsoZero::no) {
    return CLI::Validator(
        [=](std::string& input) -> std::string {
            const auto value = number(input);
            if (value && ((*value >= low && *value <= high) || (zero == AlsoZero::yes && *value == 0)))
                return {};
            std::ostringstream range;
            range << (zero == AlsoZero::yes ? "0 or a number from " : "a number from ") << low << " to "
                  << high;
            return "expected " + range.str() + ", got " + input;
        },
        "");
}

// A number above 0, at most `high`.
CLI::Validator positiveUpTo(double high) {
    // Unlike `numberFrom(0, high)`, 0 itself is refused. Anything from just above 0 up to and
    // including `high` passes.
    return CLI::Validator(
        [=](std::string& input) -> std::string {
            const auto value = number(input);
            if (value && *value > 0 && *value <= high) return {};
            std::ostringstream range;
            range << "expected a number above 0, at most " << high << ", got " << input;
            return range.str();
        },
        "");
}

// A number as people write it: no trailing zeros.
std::string shortNumber(double value) {
    // Default stream formatting keeps six significant digits, so 24.0 prints as "24" and 0.5 as
    // "0.5". The demo error message is built from these.
    std::ostringstream text;
    text << value;
    return text.str();
}

// Frames per filmstrip of `demo`: enough for a week by the hour, few enough to draw quickly.
constexpr int maxFilmstripFrames = 500;

// The folder of an output file exists (the file itself is written later, all or nothing).
const CLI::Validator inExistingFolder(
    [](std::string& input) -> std::string {
        // A bare file name has an empty parent and is accepted, since it is written to the current
        // folder. The `error_code` overload turns an unreadable path into "no such folder" instead
        // of an exception.
        const std::filesystem::path folder = std::filesystem::path(input).parent_path();
        std::error_code ec;
        if (folder.empty() || std::filesystem::is_directory(folder, ec)) return {};
        return "no such folder: " + folder.string();
    },
    "");

// Matched against `path::extension()`, which keeps the dot and is case-sensitive, so "out.PNG" is
// refused.
const std::vector<std::string> pictureFormats = {".png", ".svg", ".pdf"};
const CLI::Validator pictureFile(
    [](std::string& input) -> std::string {
        const std::string extension = std::filesystem::path(input).extension().string();
        if (std::find(pictureFormats.begin(), pictureFormats.end(), extension) != pictureFormats.end())
            return {};
        return "the file type follows its extension, one of " + joined(pictureFormats) + ": " + input;
    },
    "");

// Splits at the first comma, so "3,4,5" fails: "4,5" is not a whole number. Negative and
// fractional coordinates pass, as in "-2,10.5".
std::optional<ui::Point> pointFrom(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto x = number(text.substr(0, comma));
    const auto y = number(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return ui::Point{*x, *y};
}

// Names in the order of `allWidgetFamilies`. The same list drives the `--family` validator and its
// bash completions.
std::vector<std::string> familyNames() {
    std::vector<std::string> names;
    for (WidgetFamily family : widgethost::allWidgetFamilies) names.emplace_back(widgethost::name(family));
    return names;
}

// The order fixes the order in which the three request subcommands are added, and so how they
// appear in help.
const std::vector<std::string> requestNames = {"placeholder", "snapshot", "timeline"};

// Any other name maps to timeline. Callers pass only `v.request`, which the `oneOf(requestNames)`
// check has already limited, or a name from `requestNames` itself.
RequestKind requestNamed(const std::string& name) {
    return name == "placeholder" ? RequestKind::placeholder
           : name == "snapshot"  ? RequestKind::snapshot
                                 : RequestKind::timeline;
}

// --raw: pictures of the widget's view alone, without the phone's rounded corners or lock-screen wallpaper.
void rawFlag(CLI::App* command, bool& raw) {
    // render, run and demo all bind this flag to the same `Values::raw`; at most one of them
    // parses on a line.
    command->add_flag("--raw", raw,
                      "The widget alone: no rounded corners on home-screen widgets, no wallpaper behind "
                      "lock-screen ones");
}

widgethost::PictureLook lookOf(bool raw) {
    return raw ? widgethost::PictureLook::raw : widgethost::PictureLook::device;
}

// The kind's listing, after checking that it supports `family` (when given).
void checkFamily(const std::vector<wotd::WidgetListing>& widgets, const std::string& command,
                 const std::string& kind, std::optional<WidgetFamily> family) {
    // A kind missing from `widgets` falls out of the loop without an error; KIND has already been
    // checked against the catalogue's kinds. With no family given, any listed kind passes.
    // Otherwise the error names the widget's own families, e.g. "render: K does not support F (it
    // supports …)".
    for (const wotd::WidgetListing& widget : widgets) {
        if (widget.kind != kind) continue;
        const auto& families = widget.gallery.families;
        if (!family || std::find(families.begin(), families.end(), *family) != families.end()) return;
        std::vector<std::string> supported;
        for (WidgetFamily f : families) supported.emplace_back(widgethost::name(f));
        throw UsageError{command + ": " + kind + " does not support " +
                         std::string(widgethost::name(*family)) + " (it supports " + joined(supported) + ")"};
    }
}

// Text broken into lines of at most `width` characters at spaces (existing line breaks kept).
std::string wrapped(const std::string& text, std::size_t width) {
    // Each input line is split into words on whitespace, so runs of spaces and leading indentation
    // collapse. An empty input line still adds its '\n' and stays a blank line.
    std::string result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!result.empty()) result += '\n';
        // `lineStart` marks where the current output line begins in `result`, so `result.size() -
        // lineStart` is that line's length so far.
        std::size_t lineStart = result.size();
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            // A word moves to a new line when a space plus the word would exceed `width`. With
            // width 10, "aaaa bbbb cc" becomes "aaaa bbbb" then "cc", because 9 + 1 + 2 = 12. A
            // word longer than `width` is never split; it gets a line of its own.
            if (result.size() > lineStart && result.size() - lineStart + 1 + word.size() > width) {
                result += '\n';
                lineStart = result.size();
            } else if (result.size() > lineStart) {
                result += ' ';
            }
            result += word;
        }
    }
    return result;
}

// CLI11's layout with descriptions and footers wrapped to the width of a terminal.
class Formatter : public CLI::Formatter {
  public:
    // Total line width for descriptions and footers. Option descriptions get `width - column` = 76
    // characters, so they fit beside the 34-character column that holds option names.
    static constexpr std::size_t width = 110;
    static constexpr std::size_t column = 34;
    Formatter() { column_width(column); }
    std::string make_option_desc(const CLI::Option* option) const override {
        return wrapped(CLI::Formatter::make_option_desc(option), width - column);
    }
    // An empty description or footer yields no text at all, not even the blank line around it, so
    // commands without one leave no gap in the help.
    std::string make_description(const CLI::App* app) const override {
        const std::string description = app->get_description();
        return description.empty() ? "" : wrapped(description, width) + "\n";
    }
    std::string make_footer(const CLI::App* app) const override {
        const std::string footer = app->get_footer();
        return footer.empty() ? "" : "\n" + wrapped(footer, width) + "\n";
    }
};

// A folder that exists (for --assets), a file that exists (for --data-file).
const CLI::Validator existingFolder(
    [](std::string& input) -> std::string {
        // The `error_code` overloads make a path that cannot be examined count as missing, with no
        // exception. `existingFile` also refuses folders and other non-regular files.
        std::error_code ec;
        return std::filesystem::is_directory(input, ec) ? "" : "no such folder: " + input;
    },
    "");
const CLI::Validator existingFile(
    [](std::string& input) -> std::string {
        std::error_code ec;
        return std::filesystem::is_regular_file(input, ec) ? "" : "no such file: " + input;
    },
    "");

// Every command path ("", "app", "app pref", ...) with what may follow it there.
struct CompletionNode {
    // The space-separated subcommand path from the root, "" for the top level, "app pref" for the
    // preference commands. It becomes both a bash `case` pattern and the `path` the script builds
    // up.
    std::string path;
    std::vector<std::string> words;  // subcommands and options
    bool takesKind = false;          // a KIND positional
};

// Walks the tree depth first, pushing a node before its subcommands, so the root comes first.
// Options with an empty group are skipped, which keeps the hidden `--bash-completion` out of the
// script. Positionals add no words. Only one named "KIND" marks the node, so the catalogue's kinds
// are offered there.
void collectCompletion(const CLI::App& app, const std::string& path, std::vector<CompletionNode>& nodes) {
    CompletionNode node{.path = path};
    for (const CLI::App* sub : app.get_subcommands({})) node.words.push_back(sub->get_name());
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_group().empty()) continue;  // hidden
        if (!option->nonpositional()) {
            node.takesKind = node.takesKind || option->get_name() == "KIND";
            continue;
        }
        for (const std::string& name : option->get_lnames()) node.words.push_back("--" + name);
        for (const std::string& name : option->get_snames()) node.words.push_back("-" + name);
    }
    nodes.push_back(node);
    for (const CLI::App* sub : app.get_subcommands({}))
        collectCompletion(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), nodes);
}

// Like `joined` but with single spaces, the separator `compgen -W` expects.
std::string spaced(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// A bash completion script for the whole command tree: commands, their options, and the values of the
// options that take one of a known set (or a file or folder).
std::string bashCompletion(const CLI::App& app, const std::vector<std::string>& kinds,
                           const std::map<std::string, std::vector<std::string>>& values) {
    // The generated function first walks the words before the cursor and extends `path` only when
    // "path word" is a known command path, so options and their values leave it unchanged. If the
    // previous word takes a value, it completes from that option's set, from folders, from files,
    // or offers nothing for free-form values. Otherwise it offers the words of the node at `path`.
    std::vector<CompletionNode> nodes;
    collectCompletion(app, "", nodes);
    std::string script =
        "# bash completion for widget-host (generated by `widget-host --bash-completion`)\n"
        "_widget_host() {\n"
        "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "  local path=\"\" word i\n"
        "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "    word=\"${COMP_WORDS[i]}\"\n"
        "    case \"${path:+$path }$word\" in\n";
    std::string paths;
    for (const CompletionNode& node : nodes)
        if (!node.path.empty()) paths += (paths.empty() ? "" : "|") + ("\"" + node.path + "\"");
    // Every non-root path becomes one quoted alternative of a single `case` pattern, e.g.
    // "app"|"app pref"|….
    script += "      " + paths + ") path=\"${path:+$path }$word\" ;;\n";
    script +=
        "    esac\n"
        "  done\n"
        "  case \"$prev\" in\n";
    // `std::map` iterates in key order, so the value cases come out sorted and the script is the
    // same on every run.
    for (const auto& [option, choices] : values)
        script += "    " + option + ") COMPREPLY=($(compgen -W \"" + spaced(choices) + "\" -- \"$cur\")); return ;;\n";
    script +=
        "    --containers|--out|--assets) COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n"
        "    -o|--tree|--data-file|--extension) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
        "    --now|--until|--tz|--locale|--os|--seed|--scale|--at|--speed|--memory-cap|--timeout|--string|--port|--host|--span|--step) return ;;\n"
        "  esac\n"
        "  local words\n"
        "  case \"$path\" in\n";
    // The kinds are appended only to nodes that take a KIND positional, i.e. the request commands,
    // render, tap and inspect.
    for (const CompletionNode& node : nodes) {
        std::vector<std::string> words = node.words;
        if (node.takesKind) words.insert(words.end(), kinds.begin(), kinds.end());
        script += "    \"" + node.path + "\") words=\"" + spaced(words) + "\" ;;\n";
    }
    script +=
        "  esac\n"
        "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
        "}\n"
        "complete -F _widget_host widget-host\n";
    return script;
}

constexpr const char* overview =
    "Stands in for the phone's widget host (previews, timelines, taps, the run loop, the demo) and for the "
    "main application (app commands). Global options go before or after the command; `widget-host COMMAND "
    "--help` describes a command. Exit status: 0 done, 2 a bad command line, 1 anything else that failed "
    "(docs/cli.md).";

// Everything the options write into, read once parsing is over.
struct Values {
    // Defaults match those of the `Command` structs, such as scale 3, port 8080 and timeouts of
    // 30. Several fields are shared by commands that never parse together: `out` (run, demo),
    // `force` (demo, app seed), `spanHours` (serve, demo), `key` (get, delete, pref), `url` (image
    // add and remove).
    std::string containers, now, tz, locale, os, device, assets, seed;
    std::string kind, family, request = "timeline", appearance = "light", output, tree, at;
    double scale = 3;
    std::string out, until, speed = "1", extension;
    double memoryCap = 30, timeout = 30, runScale = 2;
    int port = 8080;
    std::string address = "127.0.0.1";
    double spanHours = 24, stepMinutes = 60;
    bool force = false, update = false, raw = false, frames = false;
    std::string className, json, key, text, dataFile, flag, url, file;
};

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::vector<wotd::WidgetListing>& widgets) {
    // The catalogue's kinds serve twice: they are the only values KIND accepts, and the words
    // completion offers after such a command.
    std::vector<std::string> kinds;
    for (const wotd::WidgetListing& widget : widgets) kinds.push_back(widget.kind);
    Values v;

    CLI::App app(overview, "widget-host");
    // With fallthrough, an option the chosen subcommand does not know goes to the parent. This is
    // what lets `--now` and the other globals follow the command.
    app.fallthrough();  // global options are taken after the command too
    // Zero subcommands is allowed so that `--version`, `--help` and `--bash-completion` can stand
    // alone. A bare `widget-host` still fails later with "missing command".
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("widget-host ") + WOTD_VERSION, "The program's version");
    app.formatter(std::make_shared<Formatter>());
    bool completion = false;
    // The empty group hides the flag from help and from the completion script it produces.
    app.add_flag("--bash-completion", completion, "A bash completion script for widget-host")->group("");
    // Every global option is string-typed and shown under "Global options". Returning the
    // `Option*` lets the caller test `count()` after parsing.
    const auto global = [&](const char* name, std::string& into, const char* type, const char* help) {
        return app.add_option(name, into, help)->type_name(type)->group("Global options");
    };
    CLI::Option* containers =
        global("--containers", v.containers, "DIR",
               "Root of the application-group containers (default: $XDG_DATA_HOME/app-groups, else "
               "~/.local/share/app-groups)");
    CLI::Option* now = global("--now", v.now, "TIME",
                              "Simulated current time: ISO 8601 with a zone (2026-03-02T09:00:00+01:00, "
                              "2026-03-02T09:00Z) or a date (2026-03-02: midnight in the device zone)");
    CLI::Option* tz = global("--tz", v.tz, "ZONE", "Device time zone, an IANA name (Europe/Berlin)");
    CLI::Option* locale = global("--locale", v.locale, "ID", "Device locale (en_US)");
    CLI::Option* os = global("--os", v.os, "VERSION", "Simulated OS version (17.0)");
    CLI::Option* device = global("--device", v.device, "NAME",
                                 "Device profile whose widget sizes are used (see `widget-host devices`)");
    CLI::Option* seedOption = global("--seed", v.seed, "N",
                               "Seed of every random choice (word draws, shuffles, identifiers); with --now "
                               "and in demo the draws are seeded anyway (default 0), so a command repeats "
                               "its output byte for byte");
    CLI::Option* assets =
        global("--assets", v.assets, "DIR",
               "Asset folder (colours, images, fonts, strings); default $WOTD_ASSET_DIR, else "
               "../share/WordOfTheDayWidgets from the program's folder, else the source tree's")
            ->check(existingFolder);

    const auto command = [](CLI::App& parent, const char* name, const char* help) {
        return parent.add_subcommand(name, help);
    };
    // The KIND positional is required and checked against the catalogue, so `checkFamily` later
    // only has to check the family.
    const auto kindOption = [&](CLI::App* sub) {
        sub->add_option("KIND", v.kind, "Widget kind (see `widget-host widgets`)")
            ->type_name("")
            ->required()
            ->check(oneOf(kinds, "kinds"));
    };
    // Returns the option so render, tap and inspect can mark it required. The request commands
    // leave it optional, since no family means every family.
    const auto familyOption = [&](CLI::App* sub, const char* help) {
        return sub->add_option("--family", v.family, help)
            ->type_name("F")
            ->check(oneOf(familyNames(), "families"));
    };

    CLI::App* listWidgets = command(app, "widgets",
                                    "The widget catalogue as JSON: kind, displayName, "
                                    "description, families");
    CLI::App* listDevices = command(app, "devices", "The device profiles with their widget sizes in points");

    // The three request subcommands come from one loop. This map records which `RequestKind` each
    // stands for and is read in the final `else` branch.
    std::map<CLI::App*, RequestKind> requestCommands;
    for (const std::string& name : requestNames) {
        CLI::App* sub =
            command(app, name.c_str(),
                    name == "placeholder" ? "A widget's placeholder entry as JSON"
                    : name == "snapshot"  ? "A widget's gallery snapshot entry as JSON"
                                          : "A widget's timeline entries and reload policy as JSON");
        kindOption(sub);
        familyOption(sub, "Widget family; without it, one answer per family the widget supports");
        requestCommands[sub] = requestNamed(name);
    }

    CLI::App* render =
        command(app, "render", "Draws the first entry of a widget's answer to PNG, SVG or PDF");
    kindOption(render);
    // Required here, which is what makes `*family` valid when a `RenderWidget` is built below.
    familyOption(render, "Widget family")->required();
    render->add_option("--request", v.request, "placeholder, snapshot or timeline (default)")
        ->type_name("R")
        ->check(oneOf(requestNames, "requests"));
    render->add_option("--appearance", v.appearance, "light (default) or dark")
        ->type_name("A")
        ->check(oneOf({"light", "dark"}, "appearances"));
    render->add_option("--scale", v.scale, "Pixels per point, from 0.5 to 8 (default 3)")
        ->type_name("N")
        ->check(numberFrom(0.5, 8));
    // Two checks in a row: the extension must name a known picture format, and the folder must
    // already exist.
    render->add_option("-o", v.output, "The picture: FILE.png, FILE.svg or FILE.pdf")
        ->type_name("FILE")
        ->required()
        ->check(pictureFile)
        ->check(inExistingFolder);
    rawFlag(render, v.raw);
    render->add_option("--tree", v.tree, "Also the laid-out tree as JSON (frames in points, link areas)")
        ->type_name("FILE.json")
        ->check(inExistingFolder);
    render->footer(
        "The picture and the tree are written together or not at all; a picture whose asset files "
        "cannot be loaded is not drawn (exit status 1). Prints the output path.");

    CLI::App* tap = command(app, "tap", "The URL a tap opens on the timeline's first entry, or none");
    kindOption(tap);
    familyOption(tap, "Widget family")->required();
    // This validator runs `pointFrom`, so dereferencing `*pointFrom(v.at)` when the `TapWidget` is
    // built cannot meet an empty optional.
    tap->add_option("--at", v.at, "The point, in points from the widget's top-left corner")
        ->type_name("X,Y")
        ->required()
        ->check(CLI::Validator(
            [](std::string& input) -> std::string {
                return pointFrom(input) ? "" : "expected X,Y in points, got " + input;
            },
            ""));

    CLI::App* inspect = command(app, "inspect",
                                "The texts, links and accessibility labels of the timeline's first entry as "
                                "laid out, as JSON");
    kindOption(inspect);
    familyOption(inspect, "Widget family")->required();
    inspect->footer(
        "A stable subset of render --tree for scripts that check a widget: size, widgetURL, texts (with "
        "frames, in reading order), links (url and frame) and labels (what a screen reader says).");

    CLI::App* serve = command(app, "serve", "The preview studio: a web page with every widget, live");
    // `CLI::Range` is inclusive, so both 0 (a free port) and 65535 are accepted.
    serve->add_option("--port", v.port, "TCP port (default 8080; 0: a free one)")
        ->type_name("N")
        ->check(CLI::Range(0, 65535));
    serve->add_option("--host", v.address, "Address to listen on (default 127.0.0.1: this machine only)")
        ->type_name("ADDRESS");
    serve->add_option("--span", v.spanHours, "Hours the time scrubber covers from the start (default 24)")
        ->type_name("H")
        ->check(numberFrom(1, 24 * 31));
    // Shared by serve and run. Both the memory cap and the timeout accept 0, which the help
    // describes as no limit.
    const auto extensionOptions = [&](CLI::App* sub) {
        sub->add_option("--extension", v.extension,
                        "The extension program (default: widget-extension beside "
                        "widget-host)")
            ->type_name("PATH");
        sub->add_option("--memory-cap", v.memoryCap, "Private memory cap of the extension (default 30; 0: none)")
            ->type_name("MB")
            ->check(numberFrom(0, 1024 * 1024, AlsoZero::yes));
        sub->add_option("--timeout", v.timeout,
                        "Longest request before the extension is killed (default 30; 0: none)")
            ->type_name("S")
            ->check(numberFrom(0, 365 * 24 * 3600, AlsoZero::yes));
    };
    extensionOptions(serve);
    serve->footer(
        "Prints the page's address, then serves until interrupted. The page shows every widget in every "
        "family in light and dark, a time scrubber from --now (default: this hour), the deep link a click "
        "opens and the laid-out tree; it updates itself when the shared data, preferences, widget images "
        "or asset files change. Pictures are drawn by the extension process: one that crashes or passes "
        "its limits shows as a marked tile and is started again for the next picture.");

    CLI::App* run =
        command(app, "run", "The host loop: every widget in every family over the extension process");
    run->add_option("--out", v.out, "Folder for KIND-FAMILY.png and run-report.json")
        ->type_name("DIR")
        ->required();
    run->add_option("--until", v.until, "Ends before the first reload at or after this time (default: never)")
        ->type_name("TIME");
    // Kept as text so "max" can pass. The validator accepts "max" or a number above 0, and the
    // value is converted once parsing is over.
    run->add_option("--speed", v.speed, "Simulated seconds per real second, or max: no waiting (default 1)")
        ->type_name("N|max")
        ->check(CLI::Validator(
            [](std::string& input) -> std::string {
                const auto value = number(input);
                return input == "max" || (value && *value > 0)
                           ? ""
                           : "expected a positive number or max, got " + input;
            },
            ""));
    extensionOptions(run);
    // 0 is accepted alongside 0.5 to 8, and the help describes it as no pictures.
    run->add_option("--scale", v.runScale, "Pixels per point of the pictures (default 2; 0: none)")
        ->type_name("N")
        ->check(numberFrom(0.5, 8, AlsoZero::yes));
    rawFlag(run, v.raw);
    run->add_flag("--frames", v.frames,
                  "Also keep every picture drawn, after each reload and entry change, in "
                  "DIR/frames/KIND-FAMILY/ named by the simulated time");
    run->footer(
        "Asks each placement for its timeline with the simulated time and the global options, renders the "
        "current entry, waits (in simulated time) until the next reload and repeats, from --now (default: "
        "the real time). Counts reloads per placement per rolling 24 hours against the daily budget of 40 to "
        "70; summary on standard output, details in DIR/run-report.json. The extension is killed when it "
        "passes --memory-cap or --timeout and started again on demand. On a terminal, standard error shows "
        "one line of progress.");

    CLI::App* demo = command(app, "demo", "Renders the whole gallery into DIR with an index.html");
    demo->add_option("--out", v.out, "Output folder (default demo-out)")->type_name("DIR");
    demo->add_flag("--force", v.force, "Seed the sample data again even when the folder holds some");
    rawFlag(demo, v.raw);
    // Any positive span up to 744 hours (31 days) is accepted, while serve's span must be at least
    // 1 hour. The frame count the two options produce together is checked only after parsing.
    demo->add_option("--span", v.spanHours, "Hours each filmstrip covers from the start (default 24)")
        ->type_name("H")
        ->check(positiveUpTo(24 * 31));
    demo->add_option("--step", v.stepMinutes, "Minutes between two filmstrip frames (default 60)")
        ->type_name("M")
        ->check(numberFrom(1, 24 * 60 * 31));
    demo->footer(
        "Every widget, family, request and appearance as PNG at scale 2, with a gallery (rows: widget and "
        "family; columns: light and dark; identical pictures shown once) whose link areas show the deep "
        "link they open, and a filmstrip per row: what the host shows every --step minutes over --span "
        "hours, asking for timelines when their reload policy says (at most " +
        std::to_string(maxFilmstripFrames) +
        " frames). Seeds DIR/containers unless --containers is given; a root that already holds data is "
        "used as it is (--force seeds it again). Time 2026-03-02T09:00:00Z in UTC unless --now/--tz are "
        "given. Exit status 1 when a picture failed.");

    CLI::App* appCommand = command(app, "app",
                                   "The main-application stand-in: sample data, objects, "
                                   "preferences, images");
    CLI::App* seed = command(*appCommand, "seed", "Writes a sample container for the simulated time");
    // Writes the same `force` field as demo's `--force`; only one of the two commands can parse.
    seed->add_flag("--force", v.force, "Replace the sample data when the root already holds data");
    CLI::App* put = command(*appCommand, "put", "Adds (or with --update changes) one object; prints it");
    put->add_option("CLASS", v.className, "One of the shared classes (docs/storage-format.md)")
        ->type_name("")
        ->required();
    put->add_option("JSON", v.json, "An object of property values")->type_name("")->required();
    put->add_flag("--update", v.update, "Change the object stored under the same primary key (or \"_key\")");
    CLI::App* get = command(*appCommand, "get", "One object, or every object of the class, as JSON");
    get->add_option("CLASS", v.className, "One of the shared classes")->type_name("")->required();
    // Kept so that `count()` can tell an omitted KEY from one given as "", which `v.key` alone
    // cannot.
    CLI::Option* getKey =
        get->add_option("KEY", v.key, "The primary key's value, or the _key")->type_name("");
    CLI::App* deleteObject = command(*appCommand, "delete", "Deletes one object");
    deleteObject->add_option("CLASS", v.className, "One of the shared classes")->type_name("")->required();
    deleteObject->add_option("KEY", v.key, "The primary key's value, or the _key")->type_name("")->required();

    CLI::App* pref = command(*appCommand, "pref", "The shared preference suite");
    CLI::App* prefSet =
        command(*pref, "set", "Stores one value: exactly one of --string, --data-file, --bool");
    prefSet->add_option("KEY", v.key, "Preference key")->type_name("")->required();
    CLI::Option* text = prefSet->add_option("--string", v.text, "A text value")->type_name("S");
    // Only existence is checked here; the 16 MiB named in the help is not tested in this file.
    CLI::Option* dataFile =
        prefSet->add_option("--data-file", v.dataFile, "The bytes of a file (at most 16 MiB)")
            ->type_name("F")
            ->check(existingFile);
    CLI::Option* flag = prefSet->add_option("--bool", v.flag, "true or false")
                            ->type_name("true|false")
                            ->check(oneOf({"true", "false"}, "values"));
    CLI::App* prefGet = command(*pref, "get", "Prints the stored text, bytes or true/false");
    prefGet->add_option("KEY", v.key, "Preference key")->type_name("")->required();
    CLI::App* prefList = command(*pref, "list", "Every key with the type of its value");
    CLI::App* prefDelete = command(*pref, "delete", "Removes one key");
    prefDelete->add_option("KEY", v.key, "Preference key")->type_name("")->required();

    CLI::App* image = command(*appCommand, "image", "The widget images in the image container");
    CLI::App* imageAdd =
        command(*image, "add", "Stores FILE (PNG, JPEG or WebP) under the widget image name of URL");
    imageAdd->add_option("URL", v.url, "The illustration's address")->type_name("")->required();
    imageAdd->add_option("FILE", v.file, "The picture")->type_name("")->required();
    CLI::App* imageList = command(*image, "list", "Every stored widget image with its size");
    CLI::App* imageRemove = command(*image, "remove", "Removes one widget image");
    imageRemove->add_option("URL|NAME", v.url, "The illustration's address, or the stored file name")
        ->type_name("")
        ->required();

    appCommand->footer(
        "Commands:\n"
        "  widget-host app seed [--force]\n"
        "  widget-host app put CLASS JSON [--update]\n"
        "  widget-host app get CLASS [KEY]\n"
        "  widget-host app delete CLASS KEY\n"
        "  widget-host app pref set KEY (--string S | --data-file F | --bool true|false)\n"
        "  widget-host app pref get KEY | list | delete KEY\n"
        "  widget-host app image add URL FILE | list | remove URL|NAME\n"
        "A command that is refused writes nothing (exit status 2); see docs/cli.md.");

    CommandLine line;
    try {
        // CLI11's vector overload of `parse` takes the arguments from the back, so the list is
        // handed over reversed.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        line.text = app.help();
        return line;
    } catch (const CLI::CallForAllHelp&) {
        line.text = app.help("", CLI::AppFormatMode::All);
        return line;
    } catch (const CLI::CallForVersion& version) {
        line.text = std::string(version.what()) + "\n";
        return line;
    } catch (const CLI::ParseError& error) {
        throw UsageError{error.what()};
    }

    // Handled before any command is built, so `--bash-completion` works with or without a
    // subcommand. The device names come from the profiles known at run time.
    if (completion) {
        std::vector<std::string> devices;
        for (const ui::DeviceProfile& profile : ui::DeviceProfile::all()) devices.push_back(profile.name);
        line.text = bashCompletion(app, kinds,
                                   {{"--family", familyNames()},
                                    {"--request", requestNames},
                                    {"--appearance", {"light", "dark"}},
                                    {"--device", devices},
                                    {"--bool", {"true", "false"}}});
        return line;
    }

    // Only options actually given are copied, so everything else keeps whatever `line.global`
    // starts with.
    auto& world = line.global.world;
    if (containers->count()) world.containers = v.containers;
    if (now->count()) world.now = v.now;
    if (tz->count()) world.timeZone = v.tz;
    if (locale->count()) world.locale = v.locale;
    if (os->count()) world.os = v.os;
    if (device->count()) world.device = v.device;
    if (seedOption->count()) world.seed = v.seed;
    if (assets->count()) line.global.assets = v.assets;

    // The `oneOf(familyNames())` check guarantees that `parseWidgetFamily` only ever sees a known
    // name.
    const std::optional<WidgetFamily> family =
        v.family.empty() ? std::nullopt : widgethost::parseWidgetFamily(v.family);
    // Leaf commands must be tested before `pref`, `image` and `app`. CLI11 also marks a parent as
    // parsed when one of its subcommands parsed, so `app pref set` would otherwise stop at the
    // "app pref: missing command" error.
    if (listWidgets->parsed()) {
        line.command = ListWidgets{};
    } else if (listDevices->parsed()) {
        line.command = ListDevices{};
    } else if (render->parsed()) {
        checkFamily(widgets, "render", v.kind, family);
        RenderWidget c{.kind = v.kind, .family = *family, .request = requestNamed(v.request)};
        c.appearance = v.appearance == "dark" ? ui::ColorScheme::dark : ui::ColorScheme::light;
        c.scale = v.scale;
        c.output = v.output;
        // An empty `--tree ""` is treated the same as no `--tree`.
        if (!v.tree.empty()) c.tree = v.tree;
        c.look = lookOf(v.raw);
        line.command = c;
    } else if (tap->parsed()) {
        checkFamily(widgets, "tap", v.kind, family);
        line.command = TapWidget{.kind = v.kind, .family = *family, .at = *pointFrom(v.at)};
    } else if (inspect->parsed()) {
        checkFamily(widgets, "inspect", v.kind, family);
        line.command = InspectWidget{.kind = v.kind, .family = *family};
    } else if (serve->parsed()) {
        ServeStudio c{.port = v.port, .address = v.address};
        if (!v.extension.empty()) c.extension = v.extension;
        c.memoryCapMB = v.memoryCap;
        c.timeoutSeconds = v.timeout;
        c.spanHours = v.spanHours;
        line.command = c;
    } else if (run->parsed()) {
        RunHost c{.out = v.out};
        if (!v.until.empty()) c.until = v.until;
        // "max" becomes infinity, meaning no waiting. Otherwise the validator has already accepted
        // a positive finite number, so `*number` has a value.
        c.speed = v.speed == "max" ? std::numeric_limits<double>::infinity() : *number(v.speed);
        if (!v.extension.empty()) c.extension = v.extension;
        c.memoryCapMB = v.memoryCap;
        c.timeoutSeconds = v.timeout;
        c.scale = v.runScale;
        c.look = lookOf(v.raw);
        c.frames = v.frames;
        line.command = c;
    } else if (demo->parsed()) {
        RunDemo c;
        // Without `--out`, `v.out` is empty and `RunDemo`'s default "demo-out" stays.
        if (!v.out.empty()) c.out = v.out;
        c.reseed = v.force;
        c.look = lookOf(v.raw);
        c.spanHours = v.spanHours;
        c.stepMinutes = v.stepMinutes;
        // The frames needed to cover the span at the given step. With 24 hours and 60 minutes,
        // 1440 / 60 = 24. The 1e-9 keeps a result that lands a hair above a whole number from
        // rounding up. A span of 168 hours at a 20-minute step gives 504 frames, which is over 500
        // and refused.
        const double frames = std::ceil(c.spanHours * 60 / c.stepMinutes - 1e-9);
        if (frames > maxFilmstripFrames)
            throw UsageError{"demo: --span " + shortNumber(c.spanHours) + " with --step " +
                             shortNumber(c.stepMinutes) + " makes " + shortNumber(frames) +
                             " frames per filmstrip, at most " + std::to_string(maxFilmstripFrames) +
                             " (a longer --step or a shorter --span)"};
        line.command = c;
    } else if (seed->parsed()) {
        line.command = SeedSample{.replace = v.force};
    } else if (put->parsed()) {
        line.command = PutObject{.className = v.className, .json = v.json, .update = v.update};
    } else if (get->parsed()) {
        // KEY is set only when it was given on the line; an absent KEY asks for every object of
        // the class.
        line.command = GetObjects{.className = v.className,
                                  .key = getKey->count() ? std::optional(v.key) : std::nullopt};
    } else if (deleteObject->parsed()) {
        line.command = DeleteObject{.className = v.className, .key = v.key};
    } else if (prefSet->parsed()) {
        // The three counts must add up to exactly 1: `--string a --bool true` gives 2 and is
        // refused, and so does giving none (0).
        if (text->count() + dataFile->count() + flag->count() != 1)
            throw UsageError{"app pref set: give exactly one of --string, --data-file, --bool"};
        SetPreference c{.key = v.key};
        if (text->count()) c.text = v.text;
        if (dataFile->count()) c.dataFile = v.dataFile;
        // The validator admits only "true" and "false", so anything that is not "true" is "false".
        if (flag->count()) c.flag = v.flag == "true";
        line.command = c;
    } else if (prefGet->parsed()) {
        line.command = GetPreference{.key = v.key};
    } else if (prefList->parsed()) {
        line.command = ListPreferences{};
    } else if (prefDelete->parsed()) {
        line.command = DeletePreference{.key = v.key};
    } else if (imageAdd->parsed()) {
        line.command = AddImage{.url = v.url, .file = v.file};
    } else if (imageList->parsed()) {
        line.command = ListImages{};
    } else if (imageRemove->parsed()) {
        line.command = RemoveImage{.urlOrName = v.url};
    } else if (pref->parsed()) {
        throw UsageError{"app pref: missing command (set, get, list, delete)"};
    } else if (image->parsed()) {
        throw UsageError{"app image: missing command (add, list, remove)"};
    } else if (appCommand->parsed()) {
        throw UsageError{"app: missing command (seed, put, get, delete, pref, image)"};
    } else {
        // At most one request subcommand parsed. The family stays optional: without one,
        // `checkFamily` passes and the `AnswerRequest` covers every family the widget supports.
        for (const auto& [sub, request] : requestCommands) {
            if (!sub->parsed()) continue;
            checkFamily(widgets, sub->get_name(), v.kind, family);
            line.command = AnswerRequest{.request = request, .kind = v.kind, .family = family};
        }
    }
    // Reached when no subcommand was given and no help, version or completion request returned
    // earlier.
    if (!line.command) throw UsageError{"missing command (see widget-host --help)"};
    return line;
}

}  // namespace host
