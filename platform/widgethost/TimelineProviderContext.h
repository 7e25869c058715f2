#pragma once

#include "platform/widgethost/WidgetFamily.h"

namespace widgethost {

// A size in points.
struct DisplaySize {
    double width = 0;
    double height = 0;

    friend bool operator==(const DisplaySize&, const DisplaySize&) = default;
};

// What the host tells a provider about the widget it asks for.
struct TimelineProviderContext {
    WidgetFamily family = WidgetFamily::systemSmall;  // the family being rendered
    DisplaySize displaySize;                          // the widget's size on the current device
    bool isPreview = false;                           // true when the answer is shown in the gallery

    friend bool operator==(const TimelineProviderContext&, const TimelineProviderContext&) = default;
};

}  // namespace widgethost
