#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

// A phone the widgets can be previewed on: its screen in points, its scale, the size of each widget
// family on it and the corner radius of home-screen widgets. Families are named systemSmall, systemMedium,
// systemLarge, accessoryRectangular.
struct DeviceProfile {
    std::string name;
    Size screen;
    double scale = 3;
    Size small;
    Size medium;
    Size large;
    Size rectangular;
    // Corner radius in points of the rounded tile a home-screen widget is cut to (continuous corners).
    double cornerRadius = 0;

    // The widget size for a family name; nothing for an unknown family.
    std::optional<Size> widgetSize(const std::string& family) const;

    // Every known profile; the first is the default.
    static const std::vector<DeviceProfile>& all();
    static const DeviceProfile& defaultProfile() { return all().front(); }
    // The profile of that name; nothing for an unknown name.
    static std::optional<DeviceProfile> named(const std::string& name);
};

}  // namespace ui
