#include "host/WidgetCommands.h"

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/views/LockscreenPreviewBackdrop.h"
#include "host/Options.h"
#include "platform/foundation/StagedFiles.h"
#include "platform/ui/AssetProblem.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Inspection.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Painter.h"
#include "platform/widgethost/OSVersion.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <stdexcept>

#include "host/AppCommands.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/widgethost/SimulatedWorld.h"
#include "platform/widgethost/WidgetAnswer.h"

namespace host {

int listWidgets(const WidgetCatalogue& catalogue, std::ostream& out) {
    nlohmann::json list = nlohmann::json::array();
    for (const wotd::WidgetListing& widget : catalogue.listing()) {
        nlohmann::json families = nlohmann::json::array();
        for (widgethost::WidgetFamily family : widget.gallery.families)
            families.push_back(std::string(widgethost::name(family)));
        list.push_back({{"kind", widget.kind},
                        {"displayName", widget.gallery.displayName.key},
                        {"description", widget.gallery.description.key},
                        {"families", families}});
    }
    out << list.dump(2) << '\n';
    return 0;
}

namespace {

widgethost::WidgetAnswer ask(const widgethost::AnyWidget& widget, widgethost::RequestKind request,
                             widgethost::WidgetFamily family, const ui::DeviceProfile& profile) {
    widgethost::TimelineProviderContext context;
    context.family = family;
    context.displaySize = profile.widgetSize(std::string(widgethost::name(family))).value_or(ui::Size{});
    context.isPreview = request != widgethost::RequestKind::timeline;
    switch (request) {
        case widgethost::RequestKind::placeholder:
            return widget.placeholder(context);
        case widgethost::RequestKind::snapshot:
            return widget.snapshot(*widget.makeIntent(), context);
        case widgethost::RequestKind::timeline:
            break;
    }
    return widget.timeline(*widget.makeIntent(), context);
}

}  // namespace

// The listing of `kind`, after checking that it exists and supports `family` (when given).
const wotd::WidgetListing& checkedWidget(const WidgetCatalogue& catalogue, const std::string& command,
                                         const std::string& kind,
                                         std::optional<widgethost::WidgetFamily> family) {
    const wotd::WidgetListing* widget = catalogue.find(kind);
    if (!widget) throw UsageError{command + ": unknown widget kind: " + kind};
    const auto& families = widget->gallery.families;
    if (family && std::find(families.begin(), families.end(), *family) == families.end())
        throw UsageError{command + ": " + kind + " does not support " +
                         std::string(widgethost::name(*family))};
    return *widget;
}

int answerRequest(WidgetCatalogue& catalogue, const std::string& request,
                  const std::vector<std::string>& arguments, std::ostream& out) {
    const widgethost::RequestKind kind = request == "placeholder" ? widgethost::RequestKind::placeholder
                                         : request == "snapshot"  ? widgethost::RequestKind::snapshot
                                                                  : widgethost::RequestKind::timeline;
    std::string widgetKind;
    std::optional<widgethost::WidgetFamily> family;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--family") {
            const std::string& text = optionValue(arguments, i);
            family = widgethost::parseWidgetFamily(text);
            if (!family) throw UsageError{"--family: unknown family: " + text};
        } else if (arguments[i].starts_with("-")) {
            throw UsageError{request + ": unknown option " + arguments[i]};
        } else if (widgetKind.empty()) {
            widgetKind = arguments[i];
        } else {
            throw UsageError{request + ": unexpected argument " + arguments[i]};
        }
    }
    if (widgetKind.empty()) throw UsageError{request + ": missing KIND"};
    checkedWidget(catalogue, request, widgetKind, family);
    const widgethost::AnyWidget* widget = &catalogue.widget(widgetKind);
    const ui::DeviceProfile profile = widgethost::SimulatedWorld::current().device;

    if (family) {
        out << widgethost::toJSON(ask(*widget, kind, *family, profile)).dump(2) << '\n';
        return 0;
    }
    nlohmann::json answers = nlohmann::json::array();
    for (widgethost::WidgetFamily f : widget->supportedFamilies())
        answers.push_back(widgethost::toJSON(ask(*widget, kind, f, profile)));
    out << answers.dump(2) << '\n';
    return 0;
}

namespace {

struct Placement {
    std::string kind;                               // checked against the listing
    const widgethost::AnyWidget* widget = nullptr;  // from the bundle, once it is needed
    widgethost::WidgetFamily family = widgethost::WidgetFamily::systemSmall;
    widgethost::RequestKind request = widgethost::RequestKind::timeline;
    ui::ColorScheme scheme = ui::ColorScheme::light;
    double scale = 3;
    std::string output, tree, at;
};

Placement parsePlacement(const WidgetCatalogue& catalogue, const std::string& command,
                         const std::vector<std::string>& arguments) {
    Placement placement;
    std::string kind;
    std::optional<widgethost::WidgetFamily> family;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--family") {
            const std::string& text = optionValue(arguments, i);
            family = widgethost::parseWidgetFamily(text);
            if (!family) throw UsageError{"--family: unknown family: " + text};
        } else if (command == "render" && a == "--request") {
            const std::string& text = optionValue(arguments, i);
            if (text == "placeholder")
                placement.request = widgethost::RequestKind::placeholder;
            else if (text == "snapshot")
                placement.request = widgethost::RequestKind::snapshot;
            else if (text == "timeline")
                placement.request = widgethost::RequestKind::timeline;
            else
                throw UsageError{"--request: expected placeholder, snapshot or timeline, got " + text};
        } else if (command == "render" && a == "--appearance") {
            const std::string& text = optionValue(arguments, i);
            if (text == "light")
                placement.scheme = ui::ColorScheme::light;
            else if (text == "dark")
                placement.scheme = ui::ColorScheme::dark;
            else
                throw UsageError{"--appearance: expected light or dark, got " + text};
        } else if (command == "render" && a == "--scale") {
            const std::string& text = optionValue(arguments, i);
            char* end = nullptr;
            placement.scale = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end || !(placement.scale >= 0.5 && placement.scale <= 8))
                throw UsageError{"--scale: expected a number from 0.5 to 8, got " + text};
        } else if (command == "render" && a == "-o") {
            placement.output = optionValue(arguments, i);
        } else if (command == "render" && a == "--tree") {
            placement.tree = optionValue(arguments, i);
        } else if (command == "tap" && a == "--at") {
            placement.at = optionValue(arguments, i);
        } else if (a.starts_with("-")) {
            throw UsageError{command + ": unknown option " + a};
        } else if (kind.empty()) {
            kind = a;
        } else {
            throw UsageError{command + ": unexpected argument " + a};
        }
    }
    if (kind.empty()) throw UsageError{command + ": missing KIND"};
    if (!family) throw UsageError{command + ": missing --family"};
    for (const auto& [option, file] :
         {std::pair{"-o", placement.output}, std::pair{"--tree", placement.tree}}) {
        const std::filesystem::path folder = std::filesystem::path(file).parent_path();
        std::error_code ec;
        if (!file.empty() && !folder.empty() && !std::filesystem::is_directory(folder, ec))
            throw UsageError{std::string(option) + ": no such folder: " + folder.string()};
    }
    placement.kind = checkedWidget(catalogue, command, kind, family).kind;
    placement.family = *family;
    return placement;
}

// Whether a layout is for a picture, whose assets must then all be there.
enum class AssetCheck { none, forDrawing };

ui::LayoutNode layOut(const Placement& placement, AssetCheck check) {
    const ui::DeviceProfile profile = widgethost::SimulatedWorld::current().device;
    const widgethost::WidgetAnswer answer =
        ask(*placement.widget, placement.request, placement.family, profile);
    if (!answer.answered() || answer.entries.empty())
        throw UsageError{"the widget gave no entry to draw" +
                         (answer.error.empty() ? "" : ": " + answer.error)};
    ui::Environment host;
    host.family = std::string(widgethost::name(placement.family));
    host.size = profile.widgetSize(host.family).value_or(host.size);
    host.colorScheme = placement.scheme;
    host.scale = placement.scale;
    host.locale = foundation::Locale::current().identifier();
    const widgethost::OSVersion os = widgethost::OSVersion::current();
    host.osVersion = ui::OSVersion{os.majorVersion, os.minorVersion, os.patchVersion};
    const ui::Environment environment = placement.widget->environment(host);
    auto element = placement.widget->render(answer.entries.front(), host);
    if (!element) throw UsageError{"the widget could not draw its entry"};
    // Lock-screen widgets draw white text on a clear background: pictures for people show them over
    // the sample wallpaper, as they would sit on a lock screen.
    if (placement.family == widgethost::WidgetFamily::accessoryRectangular)
        element = wotd::lockscreenPreviewBackdrop(*element, host.size);
    ui::LayoutNode root = ui::layoutWidget(*element, environment);
    if (check == AssetCheck::forDrawing) {
        if (const auto problem = ui::findAssetProblem(root, host.locale))
            throw std::runtime_error(problem->message());
    }
    return root;
}

std::string_view bytesOf(const foundation::Data& data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

}  // namespace

int renderWidget(WidgetCatalogue& catalogue, const std::vector<std::string>& arguments, std::ostream& out) {
    Placement placement = parsePlacement(catalogue, "render", arguments);
    if (placement.output.empty()) throw UsageError{"render: missing -o FILE"};
    ui::RenderOptions options;
    options.scale = placement.scale;
    if (placement.output.ends_with(".png"))
        options.format = ui::OutputFormat::png;
    else if (placement.output.ends_with(".svg"))
        options.format = ui::OutputFormat::svg;
    else if (placement.output.ends_with(".pdf"))
        options.format = ui::OutputFormat::pdf;
    else
        throw UsageError{"-o: the file must end in .png, .svg or .pdf: " + placement.output};
    placement.widget = &catalogue.widget(placement.kind);
    const ui::LayoutNode root = layOut(placement, AssetCheck::forDrawing);
    foundation::StagedFiles files;
    files.add(placement.output, bytesOf(ui::render(root, options)));
    if (!placement.tree.empty()) files.add(placement.tree, ui::toJson(root).dump(2) + '\n');
    files.commit();
    out << placement.output << '\n';
    return 0;
}

int tapWidget(WidgetCatalogue& catalogue, const std::vector<std::string>& arguments, std::ostream& out) {
    Placement placement = parsePlacement(catalogue, "tap", arguments);
    const auto comma = placement.at.find(',');
    if (placement.at.empty()) throw UsageError{"tap: missing --at X,Y"};
    char* endX = nullptr;
    char* endY = nullptr;
    const std::string xText = placement.at.substr(0, comma == std::string::npos ? 0 : comma);
    const std::string yText = comma == std::string::npos ? "" : placement.at.substr(comma + 1);
    const double x = std::strtod(xText.c_str(), &endX);
    const double y = std::strtod(yText.c_str(), &endY);
    if (xText.empty() || yText.empty() || *endX || *endY)
        throw UsageError{"--at: expected X,Y in points, got " + placement.at};
    placement.widget = &catalogue.widget(placement.kind);
    const ui::LayoutNode root = layOut(placement, AssetCheck::none);
    const auto url = ui::urlAt(root, ui::Point{x, y});
    out << url.value_or("none") << '\n';
    return 0;
}

namespace {

std::string escapeHTML(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

namespace {

std::filesystem::path demoOutput(const std::vector<std::string>& arguments) {
    std::filesystem::path dir = "demo-out";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--out")
            dir = optionValue(arguments, i);
        else
            throw UsageError{"demo: unexpected argument " + arguments[i]};
    }
    return dir;
}

}  // namespace

std::filesystem::path demoContainerRoot(const std::vector<std::string>& arguments) {
    return std::filesystem::absolute(demoOutput(arguments) / "containers");
}

int runDemo(WidgetCatalogue& catalogue, const std::vector<std::string>& arguments, std::ostream& out,
            std::ostream& err) {
    const std::filesystem::path dir = demoOutput(arguments);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw UsageError{"demo: cannot create " + dir.string()};
    if (!hasSharedData()) {
        std::ostringstream ignored;
        runApp({"seed"}, ignored);
    }

    std::ostringstream html;
    html
        << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Widget gallery</title>\n"
           "<style>body{font-family:sans-serif;background:#eee;margin:2em}figure{display:inline-block;"
           "vertical-align:top;margin:1em;background:#fff;padding:.8em;border-radius:12px}"
           "figcaption{font-size:12px;color:#333;max-width:380px}#link{position:sticky;top:0;background:#222;"
           "color:#fff;padding:.6em 1em;border-radius:8px}</style></head><body>\n"
        << "<h1>Widget gallery</h1><p>Simulated time "
        << escapeHTML(foundation::formatISO8601(foundation::Clock::now(), foundation::TimeZone::current()))
        << ". Click a link area in a picture to see the deep link it opens.</p>\n"
        << "<div id=\"link\">Deep link: <output id=\"url\">(none yet)</output></div>\n";
    int pictures = 0, failures = 0;
    std::set<std::string> reported;
    const auto failed = [&](const std::string& caption, const std::string& message) {
        html << "<figure><figcaption>" << escapeHTML(caption) << "<br>failed: " << escapeHTML(message)
             << "</figcaption></figure>\n";
        // The same cause (a missing asset, say) usually fails many pictures: it is said once.
        if (reported.insert(message).second)
            err << "widget-host: demo: " << caption << ": " << message << '\n';
        ++failures;
    };
    const widgethost::RequestKind requests[] = {widgethost::RequestKind::placeholder,
                                                widgethost::RequestKind::snapshot,
                                                widgethost::RequestKind::timeline};
    for (const widgethost::AnyWidget& widget : catalogue.bundle().widgets) {
        html << "<h2>" << escapeHTML(widget.kind()) << "</h2>\n";
        for (widgethost::WidgetFamily family : widget.supportedFamilies()) {
            for (widgethost::RequestKind request : requests) {
                for (ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
                    Placement placement;
                    placement.kind = widget.kind();
                    placement.widget = &widget;
                    placement.family = family;
                    placement.request = request;
                    placement.scheme = scheme;
                    placement.scale = 2;
                    const std::string schemeName = scheme == ui::ColorScheme::light ? "light" : "dark";
                    const std::string caption = widget.kind() + " · " +
                                                std::string(widgethost::name(family)) + " · " +
                                                std::string(widgethost::name(request)) + " · " + schemeName;
                    const std::string file = widget.kind() + "-" + std::string(widgethost::name(family)) +
                                             "-" + std::string(widgethost::name(request)) + "-" + schemeName +
                                             ".png";
                    try {
                        const ui::LayoutNode laidOut = layOut(placement, AssetCheck::forDrawing);
                        ui::RenderOptions options;
                        options.scale = placement.scale;
                        foundation::writeFileAtomically(dir / file, bytesOf(ui::render(laidOut, options)));
                        const std::vector<ui::LinkArea> links = ui::linkAreas(laidOut);
                        const std::string map = "map" + std::to_string(pictures);
                        html << "<figure><img src=\"" << escapeHTML(file) << "\" width=\""
                             << laidOut.frame.width << "\" height=\"" << laidOut.frame.height
                             << "\" usemap=\"#" << map << "\" alt=\"" << escapeHTML(caption)
                             << "\"><map name=\"" << map << "\">";
                        for (const ui::LinkArea& link : links)
                            html << "<area shape=\"rect\" coords=\"" << link.frame.x << ',' << link.frame.y
                                 << ',' << link.frame.x + link.frame.width << ','
                                 << link.frame.y + link.frame.height << "\" href=\"#\" data-url=\""
                                 << escapeHTML(link.url) << "\" alt=\"" << escapeHTML(link.url) << "\">";
                        const auto whole = ui::widgetURL(laidOut);
                        html << "</map><figcaption>" << escapeHTML(caption)
                             << (whole ? "<br>widget URL: " + escapeHTML(*whole) : "")
                             << "</figcaption></figure>\n";
                        ++pictures;
                    } catch (const UsageError& error) {
                        failed(caption, error.message);
                    } catch (const std::exception& error) {
                        failed(caption, error.what());
                    }
                }
            }
        }
    }
    html << "<script>document.querySelectorAll('area').forEach(a=>a.addEventListener('click',e=>{"
            "e.preventDefault();document.getElementById('url').textContent=a.dataset.url;}));</script>\n"
            "</body></html>\n";
    foundation::writeFileAtomically(dir / "index.html", html.str());
    out << "rendered " << pictures << " pictures (" << failures << " failed); open "
        << std::filesystem::absolute(dir / "index.html").string() << '\n';
    return failures == 0 ? 0 : 1;
}

}  // namespace host
