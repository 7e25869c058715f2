#include "platform/widgethost/WidgetFamily.h"

namespace widgethost {

std::string_view name(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall:
            return "systemSmall";
        case WidgetFamily::systemMedium:
            return "systemMedium";
        case WidgetFamily::systemLarge:
            return "systemLarge";
        case WidgetFamily::accessoryRectangular:
            return "accessoryRectangular";
    }
    return "systemSmall";
}

std::optional<WidgetFamily> parseWidgetFamily(std::string_view text) {
    for (WidgetFamily family : allWidgetFamilies) {
        if (name(family) == text) return family;
    }
    return std::nullopt;
}

bool isAccessoryFamily(WidgetFamily family) {
    return family == WidgetFamily::accessoryRectangular;
}

}  // namespace widgethost
