#pragma once

#include "platform/ui/Geometry.h"
#include "platform/widgethost/WidgetFamily.h"

namespace widgethost {

// What the host tells a provider about the widget it asks for.
struct TimelineProviderContext {
    WidgetFamily family = WidgetFamily::systemSmall;  // the family being rendered
    ui::Size displaySize;                             // the widget's size in points on the current device
    bool isPreview = false;                           // true when the answer is shown in the gallery

    friend bool operator==(const TimelineProviderContext&, const TimelineProviderContext&) = default;
};

}  // namespace widgethost
