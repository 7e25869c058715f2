#pragma once

#include <compare>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

struct OSVersion {
    int major = 17;
    int minor = 0;
    int patch = 0;
    friend auto operator<=>(const OSVersion&, const OSVersion&) = default;
    friend bool operator==(const OSVersion&, const OSVersion&) = default;
};

// What a view knows about where it is drawn. Views receive it; layout and painting read it.
struct Environment {
    std::string family = "systemSmall";  // widget family name: systemSmall, systemMedium, systemLarge,
                                         // accessoryRectangular
    Size size{170, 170};                 // the widget's size in points
    ColorScheme colorScheme = ColorScheme::light;
    OSVersion osVersion;           // 17.0 and later: the host draws the container background
    double scale = 3;              // pixels per point of raster output
    std::string locale = "en_US";  // for localised strings and upper-casing
    EdgeInsets safeAreaInsets;     // ignoresSafeArea reaches past these insets to the widget's edge
    EdgeInsets contentMargins;     // OS 17.0 and later: the content is inset by these margins
                                   // (the container background still fills the widget)
};

}  // namespace ui
