#include "ReriDaRerOzuZuzeziRorovodez/views/LockscreenPreviewBackdrop.h"

#include <algorithm>

#include "ReriDaRerOzuZuzeziRorovodez/views/DesignTokens.h"

namespace wotd {

namespace {
// The wallpaper artwork is one screen of this size in points.
constexpr ui::Size wallpaperSize{390, 844};
// Top of the row of rectangular widgets under the clock.
constexpr double widgetRowTop = 230;
}  // namespace

ui::Element lockscreenPreviewBackdrop(const ui::Element& element, ui::Size size) {
    const double dx = std::max(0.0, (wallpaperSize.width - size.width) / 2);
    const ui::Element wallpaper =
        namedImage("lockscreenWallpaper")
            .resizable()
            .frame({.width = wallpaperSize.width, .height = wallpaperSize.height})
            .offset(-dx, -widgetRowTop)
            .frame({.width = size.width, .height = size.height, .alignment = ui::Alignment::topLeading});
    return ui::ZStack({wallpaper, element.frame({.width = size.width, .height = size.height})})
        .clipShape(ui::Rectangle());
}

}  // namespace wotd
