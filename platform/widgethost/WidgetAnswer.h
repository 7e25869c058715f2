#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/widgethost/AnyEntry.h"
#include "platform/widgethost/ProviderRequest.h"
#include "platform/widgethost/TimelineReloadPolicy.h"
#include "platform/widgethost/WidgetFamily.h"

namespace widgethost {

enum class RequestKind { placeholder, snapshot, timeline };

// "placeholder", "snapshot", "timeline".
std::string_view name(RequestKind request);

// "KIND/FAMILY/REQUEST": names one widget request, for SimulatedWorld::forRequest.
std::string requestKey(std::string_view kind, WidgetFamily family, RequestKind request);

// What one widget answered to one request, entries type-erased.
struct WidgetAnswer {
    std::string kind;
    WidgetFamily family = WidgetFamily::systemSmall;
    RequestKind request = RequestKind::placeholder;
    RequestStatus status = RequestStatus::notCompleted;
    std::string error;                           // set when status is `threw`
    std::vector<AnyEntry> entries;               // one for placeholder and snapshot; empty without an answer
    std::optional<TimelineReloadPolicy> policy;  // answered timelines only

    bool answered() const { return status == RequestStatus::answered; }
};

// {"kind", "family", "request", "status", "entries": [entry JSON...], "policy" (answered timelines),
//  "error" (when the provider threw)}.
nlohmann::ordered_json toJSON(const WidgetAnswer& answer);

}  // namespace widgethost
