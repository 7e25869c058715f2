#include "host/WidgetCommands.h"

#include <nlohmann/json.hpp>

#include "host/Options.h"
#include "platform/ui/DeviceProfile.h"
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

}  // namespace host
