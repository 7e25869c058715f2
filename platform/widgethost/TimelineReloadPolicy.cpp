#include "platform/widgethost/TimelineReloadPolicy.h"

#include "platform/widgethost/DateText.h"

namespace widgethost {

nlohmann::json toJSON(const TimelineReloadPolicy& policy) {
    switch (policy.kind) {
        case TimelineReloadPolicy::Kind::after:
            return {{"after", dateText(policy.date)}};
        case TimelineReloadPolicy::Kind::never:
            return "never";
        case TimelineReloadPolicy::Kind::atEnd:
            break;
    }
    return "atEnd";
}

}  // namespace widgethost
