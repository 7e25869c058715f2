#include "platform/widgethost/AnyWidget.h"

namespace widgethost {

WidgetAnswer AnyWidget::emptyAnswer(RequestKind request, const TimelineProviderContext& context) const {
    WidgetAnswer answer;
    answer.kind = kind_;
    answer.family = context.family;
    answer.request = request;
    if (!supports(context.family)) answer.status = RequestStatus::unsupportedFamily;
    return answer;
}

WidgetAnswer AnyWidget::placeholder(const TimelineProviderContext& context) const {
    WidgetAnswer answer = emptyAnswer(RequestKind::placeholder, context);
    if (answer.status != RequestStatus::unsupportedFamily) model_->placeholder(context, answer);
    return answer;
}

WidgetAnswer AnyWidget::snapshot(const Intent& intent, const TimelineProviderContext& context) const {
    WidgetAnswer answer = emptyAnswer(RequestKind::snapshot, context);
    if (answer.status != RequestStatus::unsupportedFamily) model_->snapshot(intent, context, answer);
    return answer;
}

WidgetAnswer AnyWidget::timeline(const Intent& intent, const TimelineProviderContext& context) const {
    WidgetAnswer answer = emptyAnswer(RequestKind::timeline, context);
    if (answer.status != RequestStatus::unsupportedFamily) model_->timeline(intent, context, answer);
    return answer;
}

ui::Environment AnyWidget::environment(ui::Environment host) const {
    if (contentMarginsDisabled_) host.contentMargins = {};
    return host;
}

std::optional<ui::Element> AnyWidget::render(const AnyEntry& entry, const ui::Environment& host) const {
    return model_->render(entry, environment(host));
}

nlohmann::ordered_json toJSON(const AnyWidget& widget) {
    nlohmann::ordered_json families = nlohmann::ordered_json::array();
    for (WidgetFamily family : widget.supportedFamilies()) families.push_back(name(family));
    return {
        {"kind", widget.kind()},
        {"displayName", widget.displayName().key},
        {"description", widget.description().key},
        {"families", std::move(families)},
        {"contentMarginsDisabled", widget.contentMarginsDisabled()},
    };
}

}  // namespace widgethost
