#include "platform/widgethost/TimelineReloadPolicy.h"

#include "platform/foundation/ISO8601.h"
#include "platform/foundation/TimeZone.h"

namespace widgethost {

nlohmann::ordered_json toJSON(const TimelineReloadPolicy& policy) {
    switch (policy.kind) {
        case TimelineReloadPolicy::Kind::after:
            return {{"after", foundation::formatISO8601(policy.date, foundation::TimeZone::current())}};
        case TimelineReloadPolicy::Kind::never:
            return "never";
        case TimelineReloadPolicy::Kind::atEnd:
            break;
    }
    return "atEnd";
}

}  // namespace widgethost
