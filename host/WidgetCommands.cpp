#include "host/WidgetCommands.h"

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/LockscreenPreviewBackdrop.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "host/AppCommands.h"
#include "host/Options.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StagedFiles.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/AssetProblem.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Inspection.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Painter.h"
#include "platform/widgethost/OSVersion.h"
#include "platform/widgethost/PictureLook.h"
#include "platform/widgethost/SimulatedWorld.h"
#include "platform/widgethost/WidgetAnswer.h"

namespace host {

int execute(const ListWidgets&, CommandContext& context) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const wotd::WidgetListing& widget : context.widgets.listing()) {
        nlohmann::ordered_json families = nlohmann::ordered_json::array();
        for (widgethost::WidgetFamily family : widget.gallery.families)
            families.push_back(std::string(widgethost::name(family)));
        list.push_back({{"kind", widget.kind},
                        {"displayName", widget.gallery.displayName.key},
                        {"description", widget.gallery.description.key},
                        {"families", families}});
    }
    context.out << list.dump(2) << '\n';
    return 0;
}

int execute(const ListDevices&, CommandContext& context) {
    const auto size = [](const ui::Size& s) {
        return nlohmann::ordered_json{{"width", s.width}, {"height", s.height}};
    };
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ui::DeviceProfile& device : ui::DeviceProfile::all()) {
        nlohmann::ordered_json families = nlohmann::ordered_json::object();
        for (widgethost::WidgetFamily family : widgethost::allWidgetFamilies) {
            const std::string name(widgethost::name(family));
            if (const auto widget = device.widgetSize(name)) families[name] = size(*widget);
        }
        list.push_back({{"name", device.name},
                        {"screen", size(device.screen)},
                        {"scale", device.scale},
                        {"cornerRadius", device.cornerRadius},
                        {"families", families}});
    }
    context.out << list.dump(2) << '\n';
    return 0;
}

namespace {

widgethost::WidgetAnswer ask(const widgethost::AnyWidget& widget, widgethost::RequestKind request,
                             widgethost::WidgetFamily family, const ui::DeviceProfile& profile) {
    const auto seeded = widgethost::SimulatedWorld::current()
                            .forRequest(widgethost::requestKey(widget.kind(), family, request))
                            .install();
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

int execute(const AnswerRequest& command, CommandContext& context) {
    const widgethost::AnyWidget& widget = context.widgets.widget(command.kind);
    const ui::DeviceProfile profile = widgethost::SimulatedWorld::current().device;
    if (command.family) {
        context.out << widgethost::toJSON(ask(widget, command.request, *command.family, profile)).dump(2)
                    << '\n';
        return 0;
    }
    nlohmann::ordered_json answers = nlohmann::ordered_json::array();
    for (widgethost::WidgetFamily family : widget.supportedFamilies())
        answers.push_back(widgethost::toJSON(ask(widget, command.request, family, profile)));
    context.out << answers.dump(2) << '\n';
    return 0;
}

namespace {

// One widget in one family, for one request and appearance.
struct Placement {
    const widgethost::AnyWidget* widget = nullptr;
    widgethost::WidgetFamily family = widgethost::WidgetFamily::systemSmall;
    widgethost::RequestKind request = widgethost::RequestKind::timeline;
    ui::ColorScheme scheme = ui::ColorScheme::light;
    double scale = 3;
    widgethost::PictureLook look = widgethost::PictureLook::device;
};

// Whether a layout is for a picture, whose assets must then all be there.
enum class AssetCheck { none, forDrawing };

// The first entry of the placement's answer; throws when there is none to draw.
widgethost::AnyEntry firstEntry(const Placement& placement) {
    const widgethost::WidgetAnswer answer = ask(*placement.widget, placement.request, placement.family,
                                                widgethost::SimulatedWorld::current().device);
    if (!answer.answered() || answer.entries.empty())
        throw std::runtime_error("the widget gave no entry to draw" +
                                 (answer.error.empty() ? "" : ": " + answer.error));
    return answer.entries.front();
}

// `entry` laid out as the placement shows it.
ui::LayoutNode layOut(const Placement& placement, const widgethost::AnyEntry& entry, AssetCheck check) {
    const ui::DeviceProfile profile = widgethost::SimulatedWorld::current().device;
    ui::Environment host;
    host.family = std::string(widgethost::name(placement.family));
    host.size = profile.widgetSize(host.family).value_or(host.size);
    host.colorScheme = placement.scheme;
    host.scale = placement.scale;
    host.locale = foundation::Locale::current().identifier();
    const widgethost::OSVersion os = widgethost::OSVersion::current();
    host.osVersion = ui::OSVersion{os.majorVersion, os.minorVersion, os.patchVersion};
    const ui::Environment environment = placement.widget->environment(host);
    const auto element = placement.widget->render(entry, host);
    if (!element) throw std::runtime_error("the widget could not draw its entry");
    // Lock-screen widgets draw white text on a clear background: pictures for people show them over
    // the sample wallpaper, as they would sit on a lock screen.
    ui::LayoutNode root =
        ui::layoutWidget(widgethost::framedForPicture(*element, placement.family, host.size, placement.look,
                                                      wotd::lockscreenPreviewBackdrop),
                         environment);
    if (check == AssetCheck::forDrawing) {
        if (const auto problem = ui::findAssetProblem(root, host.locale))
            throw std::runtime_error(problem->message());
    }
    return root;
}

ui::LayoutNode layOut(const Placement& placement, AssetCheck check) {
    return layOut(placement, firstEntry(placement), check);
}

std::string_view bytesOf(const foundation::Data& data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

}  // namespace

int execute(const RenderWidget& command, CommandContext& context) {
    const Placement placement{.widget = &context.widgets.widget(command.kind),
                              .family = command.family,
                              .request = command.request,
                              .scheme = command.appearance,
                              .scale = command.scale,
                              .look = command.look};
    ui::RenderOptions options;
    options.scale = command.scale;
    widgethost::applyPictureLook(options, command.family, widgethost::SimulatedWorld::current().device,
                                 command.look);
    const std::string extension = command.output.extension().string();
    options.format = extension == ".svg"   ? ui::OutputFormat::svg
                     : extension == ".pdf" ? ui::OutputFormat::pdf
                                           : ui::OutputFormat::png;
    const ui::LayoutNode root = layOut(placement, AssetCheck::forDrawing);
    foundation::StagedFiles files;
    files.add(command.output, bytesOf(ui::render(root, options)));
    if (command.tree) files.add(*command.tree, ui::toJson(root).dump(2) + '\n');
    files.commit();
    context.out << command.output.string() << '\n';
    return 0;
}

ui::LayoutNode layOutTimeline(const widgethost::AnyWidget& widget, widgethost::WidgetFamily family,
                              ui::ColorScheme scheme) {
    return layOut(Placement{.widget = &widget, .family = family, .scheme = scheme}, AssetCheck::none);
}

int execute(const TapWidget& command, CommandContext& context) {
    const ui::LayoutNode root =
        layOutTimeline(context.widgets.widget(command.kind), command.family, ui::ColorScheme::light);
    context.out << ui::urlAt(root, command.at).value_or("none") << '\n';
    return 0;
}

int execute(const InspectWidget& command, CommandContext& context) {
    const ui::LayoutNode root =
        layOutTimeline(context.widgets.widget(command.kind), command.family, ui::ColorScheme::light);
    nlohmann::ordered_json result = {{"kind", command.kind},
                                     {"family", std::string(widgethost::name(command.family))}};
    result.update(ui::inspection(root));
    context.out << result.dump(2) << '\n';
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

// Seeds the root in effect unless it holds data already, which is then used as it is; says which.
void prepareDemoData(const RunDemo& command, std::ostream& out) {
    const std::string root = foundation::AppGroups::root().value_or(std::filesystem::path()).string();
    if (!hasSharedData() || command.reseed) {
        std::ostringstream ignored;
        seedSample(SeedSample{.replace = command.reseed}, ignored);
        out << "seeded the sample data for " << wotd::shortDate(foundation::Clock::now()) << " in " << root
            << '\n';
        return;
    }
    const auto today = wotd::Shared::todayWordWidget();
    const std::string day = wotd::shortDate(foundation::Clock::now());
    if (today && !today->shortDate.empty() && today->shortDate != day)
        out << "using the data already in " << root << ", seeded for " << today->shortDate << ", not for "
            << day << " (--force seeds it again)\n";
    else
        out << "using the data already in " << root << " (--force seeds it again)\n";
}

}  // namespace

int execute(const RunDemo& command, CommandContext& context) {
    std::ostream& out = context.out;
    std::ostream& err = context.err;
    const std::filesystem::path& dir = command.out;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::runtime_error("demo: cannot create " + dir.string() + ": " + ec.message());
    prepareDemoData(command, out);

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
    for (const widgethost::AnyWidget& widget : context.widgets.bundle().widgets) {
        html << "<h2>" << escapeHTML(widget.kind()) << "</h2>\n";
        for (widgethost::WidgetFamily family : widget.supportedFamilies()) {
            for (widgethost::RequestKind request : requests) {
                // Light and dark show one answer, as a widget does when the phone switches appearance.
                std::optional<widgethost::AnyEntry> entry;
                std::string noEntry;
                try {
                    entry = firstEntry(Placement{.widget = &widget, .family = family, .request = request});
                } catch (const std::exception& error) {
                    noEntry = error.what();
                }
                for (ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
                    Placement placement;
                    placement.widget = &widget;
                    placement.family = family;
                    placement.request = request;
                    placement.scheme = scheme;
                    placement.scale = 2;
                    placement.look = command.look;
                    const std::string schemeName = scheme == ui::ColorScheme::light ? "light" : "dark";
                    const std::string caption = widget.kind() + " · " +
                                                std::string(widgethost::name(family)) + " · " +
                                                std::string(widgethost::name(request)) + " · " + schemeName;
                    const std::string file = widget.kind() + "-" + std::string(widgethost::name(family)) +
                                             "-" + std::string(widgethost::name(request)) + "-" + schemeName +
                                             ".png";
                    try {
                        if (!entry) throw std::runtime_error(noEntry);
                        const ui::LayoutNode laidOut = layOut(placement, *entry, AssetCheck::forDrawing);
                        ui::RenderOptions options;
                        options.scale = placement.scale;
                        widgethost::applyPictureLook(
                            options, family, widgethost::SimulatedWorld::current().device, command.look);
                        foundation::writeFileAtomically(dir / file, bytesOf(ui::render(laidOut, options)));
                        const std::vector<ui::LinkArea> links = ui::linkAreas(laidOut);
                        const std::string map = "map" + std::to_string(pictures);
                        // The picture's text alternative is what a screen reader says for the widget.
                        std::string spoken;
                        for (const std::string& label : ui::accessibilityLabels(laidOut))
                            spoken += (spoken.empty() ? "" : ". ") + label;
                        html << "<figure><img src=\"" << escapeHTML(file) << "\" width=\""
                             << laidOut.frame.width << "\" height=\"" << laidOut.frame.height
                             << "\" usemap=\"#" << map << "\" alt=\""
                             << escapeHTML(spoken.empty() ? caption : spoken) << "\" title=\""
                             << escapeHTML(caption) << "\"><map name=\"" << map << "\">";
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
    // Leaves the preference suite as one file, without the log whose header differs on every run.
    wotd::Shared::suite().close();
    out << "rendered " << pictures << " pictures (" << failures << " failed); open "
        << std::filesystem::absolute(dir / "index.html").string() << '\n';
    return failures == 0 ? 0 : 1;
}

}  // namespace host
