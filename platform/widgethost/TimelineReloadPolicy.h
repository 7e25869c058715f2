#pragma once

#include <nlohmann/json.hpp>

#include "platform/foundation/Date.h"

namespace widgethost {

// When the host asks a provider for its next timeline.
struct TimelineReloadPolicy {
    enum class Kind {
        atEnd,  // after the date of the last entry
        after,  // after `date`
        never,  // only when the extension reloads the kind
    };

    Kind kind = Kind::atEnd;
    foundation::Date date;  // meaningful for Kind::after only; ignored by equality otherwise

    static TimelineReloadPolicy atEnd() { return {Kind::atEnd, {}}; }
    static TimelineReloadPolicy after(foundation::Date date) { return {Kind::after, date}; }
    static TimelineReloadPolicy never() { return {Kind::never, {}}; }

    friend bool operator==(const TimelineReloadPolicy& a, const TimelineReloadPolicy& b) {
        return a.kind == b.kind && (a.kind != Kind::after || a.date == b.date);
    }
};

// {"after": "<ISO 8601 date in the device zone (TimeZone::current()), with its offset>"}, "atEnd" or "never".
nlohmann::ordered_json toJSON(const TimelineReloadPolicy& policy);

}  // namespace widgethost
