#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/Color.h"

namespace host {

// Why a widget's light and dark pictures are one picture, for a page that shows it once: a lock-screen
// family is drawn alike in both, a widget that chose its scheme (`chosen`, when the laid-out tree is at
// hand) asked for it, otherwise the widget simply draws the same.
inline std::string_view whyLightAndDarkAreOne(std::string_view family, std::optional<ui::ColorScheme> chosen) {
    if (family.starts_with("accessory")) return "the lock screen shows it the same in light and dark";
    if (chosen == ui::ColorScheme::light) return "the widget asks for light here, whatever the phone's appearance";
    return "this widget draws the same picture in light and dark here";
}

}  // namespace host
