#include "host/WidgetCommands.h"

#include <nlohmann/json.hpp>

#include "host/Options.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Inspection.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Painter.h"
#include "platform/widgethost/OSVersion.h"

#include <fstream>
#include "platform/widgethost/WidgetAnswer.h"

namespace host {

int listWidgets(const widgethost::WidgetBundle& bundle, std::ostream& out) {
    nlohmann::json list = nlohmann::json::array();
    for (const widgethost::AnyWidget& widget : bundle.widgets) {
        nlohmann::json families = nlohmann::json::array();
        for (widgethost::WidgetFamily family : widget.supportedFamilies())
            families.push_back(std::string(widgethost::name(family)));
        list.push_back({{"kind", widget.kind()},
                        {"displayName", widget.displayName().key},
                        {"description", widget.description().key},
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

int answerRequest(const widgethost::WidgetBundle& bundle, const std::string& request,
                  const std::vector<std::string>& arguments, const std::string& device, std::ostream& out) {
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
    const widgethost::AnyWidget* widget = bundle.widget(widgetKind);
    if (!widget) throw UsageError{request + ": unknown widget kind: " + widgetKind};
    if (family && !widget->supports(*family))
        throw UsageError{request + ": " + widgetKind + " does not support " +
                         std::string(widgethost::name(*family))};
    const ui::DeviceProfile profile =
        device.empty() ? ui::DeviceProfile::defaultProfile() : *ui::DeviceProfile::named(device);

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
    const widgethost::AnyWidget* widget = nullptr;
    widgethost::WidgetFamily family = widgethost::WidgetFamily::systemSmall;
    widgethost::RequestKind request = widgethost::RequestKind::timeline;
    ui::ColorScheme scheme = ui::ColorScheme::light;
    double scale = 3;
    std::string output, tree, at;
};

Placement parsePlacement(const widgethost::WidgetBundle& bundle, const std::string& command,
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
    placement.widget = bundle.widget(kind);
    if (!placement.widget) throw UsageError{command + ": unknown widget kind: " + kind};
    if (!placement.widget->supports(*family))
        throw UsageError{command + ": " + kind + " does not support " +
                         std::string(widgethost::name(*family))};
    placement.family = *family;
    return placement;
}

ui::LayoutNode layOut(const Placement& placement, const std::string& device) {
    const ui::DeviceProfile profile =
        device.empty() ? ui::DeviceProfile::defaultProfile() : *ui::DeviceProfile::named(device);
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
    const widgethost::OSVersion os = widgethost::OSVersion::current();
    host.osVersion = ui::OSVersion{os.majorVersion, os.minorVersion, os.patchVersion};
    const ui::Environment environment = placement.widget->environment(host);
    const auto element = placement.widget->render(answer.entries.front(), host);
    if (!element) throw UsageError{"the widget could not draw its entry"};
    return ui::layoutWidget(*element, environment);
}

}  // namespace

int renderWidget(const widgethost::WidgetBundle& bundle, const std::vector<std::string>& arguments,
                 const std::string& device, std::ostream& out) {
    const Placement placement = parsePlacement(bundle, "render", arguments);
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
    const ui::LayoutNode root = layOut(placement, device);
    if (!ui::writeFile(placement.output, root, options)) throw UsageError{"cannot write " + placement.output};
    if (!placement.tree.empty()) {
        std::ofstream tree(placement.tree, std::ios::trunc);
        tree << ui::toJson(root).dump(2) << '\n';
        if (!tree) throw UsageError{"cannot write " + placement.tree};
    }
    out << placement.output << '\n';
    return 0;
}

int tapWidget(const widgethost::WidgetBundle& bundle, const std::vector<std::string>& arguments,
              const std::string& device, std::ostream& out) {
    const Placement placement = parsePlacement(bundle, "tap", arguments);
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
    const ui::LayoutNode root = layOut(placement, device);
    const auto url = ui::urlAt(root, ui::Point{x, y});
    out << url.value_or("none") << '\n';
    return 0;
}

}  // namespace host
