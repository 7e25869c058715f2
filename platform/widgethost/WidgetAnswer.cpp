#include "platform/widgethost/WidgetAnswer.h"

namespace widgethost {

std::string_view name(RequestKind request) {
    switch (request) {
        case RequestKind::placeholder:
            return "placeholder";
        case RequestKind::snapshot:
            return "snapshot";
        case RequestKind::timeline:
            return "timeline";
    }
    return "placeholder";
}

std::string requestKey(std::string_view kind, WidgetFamily family, RequestKind request) {
    return std::string(kind) + '/' + std::string(name(family)) + '/' + std::string(name(request));
}

nlohmann::ordered_json toJSON(const WidgetAnswer& answer) {
    nlohmann::ordered_json json = {
        {"kind", answer.kind},
        {"family", name(answer.family)},
        {"request", name(answer.request)},
        {"status", name(answer.status)},
    };
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const AnyEntry& entry : answer.entries) entries.push_back(entry.json());
    json["entries"] = std::move(entries);
    if (answer.policy) json["policy"] = toJSON(*answer.policy);
    if (answer.status == RequestStatus::threw) json["error"] = answer.error;
    return json;
}

}  // namespace widgethost
