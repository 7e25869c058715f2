#pragma once

#include <vector>

#include "platform/widgethost/TimelineEntry.h"
#include "platform/widgethost/TimelineReloadPolicy.h"

namespace widgethost {

// Entries in the order the host shows them, and when to ask again.
template <TimelineEntry Entry>
struct Timeline {
    std::vector<Entry> entries;
    TimelineReloadPolicy policy;

    friend bool operator==(const Timeline&, const Timeline&) = default;
};

}  // namespace widgethost
