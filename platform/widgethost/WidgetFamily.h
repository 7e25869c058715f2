#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace widgethost {

// The size class a widget is placed in. The three system families live on the home screen,
// accessoryRectangular on the lock screen.
enum class WidgetFamily {
    systemSmall,
    systemMedium,
    systemLarge,
    accessoryRectangular,
};

inline constexpr std::array<WidgetFamily, 4> allWidgetFamilies = {
    WidgetFamily::systemSmall,
    WidgetFamily::systemMedium,
    WidgetFamily::systemLarge,
    WidgetFamily::accessoryRectangular,
};

// The family's name as written in code ("systemSmall", ..., "accessoryRectangular").
std::string_view name(WidgetFamily family);

// Exact, case-sensitive inverse of name(); any other text yields nullopt.
std::optional<WidgetFamily> parseWidgetFamily(std::string_view text);

// True for the families placed on the lock screen.
bool isAccessoryFamily(WidgetFamily family);

}  // namespace widgethost
