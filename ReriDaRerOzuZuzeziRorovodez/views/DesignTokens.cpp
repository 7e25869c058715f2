#include "ReriDaRerOzuZuzeziRorovodez/views/DesignTokens.h"

#include <string>

namespace wotd {

ui::Color namedColor(std::string_view token) {
    return ui::Color(std::string(token));
}

// Function-local statics: built once, on first use, safely when two threads ask at the same time.
const ui::Color& SharedColors::accentPrimaryTint() {
    static const ui::Color color = namedColor(ColorName::accentPrimaryTint);
    return color;
}
const ui::Color& SharedColors::accentSecondary() {
    static const ui::Color color = namedColor(ColorName::accentSecondary);
    return color;
}
const ui::Color& SharedColors::accentSecondary50() {
    static const ui::Color color = namedColor(ColorName::accentSecondary50);
    return color;
}
const ui::Color& SharedColors::orange500() {
    static const ui::Color color = namedColor(ColorName::orange500);
    return color;
}
const ui::Color& SharedColors::yellow500() {
    static const ui::Color color = namedColor(ColorName::yellow500);
    return color;
}

ui::Image namedImage(std::string_view name) {
    return ui::Image(std::string(name));
}

ui::Element applyWidgetBackground(const ui::Element& content, const ui::Element& background,
                                  const ui::Environment& environment) {
    if (environment.osVersion >= ui::OSVersion{17, 0, 0})
        return content.containerBackground(background, ui::Alignment::center);
    return content.background(background, ui::Alignment::center).ignoresSafeArea(ui::Edges::all);
}

}  // namespace wotd
