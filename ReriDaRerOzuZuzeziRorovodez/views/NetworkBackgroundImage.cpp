#include "ReriDaRerOzuZuzeziRorovodez/views/NetworkBackgroundImage.h"

#include <algorithm>

#include "ReriDaRerOzuZuzeziRorovodez/views/CardImageSource.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/DesignTokens.h"
#include "platform/ui/Painter.h"

namespace wotd {

namespace {

constexpr double fileBlurRadius = 40;
constexpr double fetchedBlurRadius = 50;
constexpr double fetchedOutset = 40;

ui::Element content(const WidgetWord& word, const ui::Environment& environment) {
    const ui::Element plain(namedColor(ColorName::widgetBackground));
    if (!word.isOpened) return plain;
    const ui::Size drawn{environment.size.width + 2 * fetchedOutset,
                         environment.size.height + 2 * fetchedOutset};
    // Drawn only under a blur: decoded at the resolution the blur is painted at, never finer.
    const double pixelsPerPoint =
        ui::blurredPixelsPerPoint(std::min(fileBlurRadius, fetchedBlurRadius), environment.scale);
    const auto image = loadCardImage(word, coveringDecodeTarget(drawn, pixelsPerPoint));
    if (!image) return plain;
    const auto picture = ui::Image(image->image).resizable().scaledToFill();
    if (image->origin == CardImageOrigin::file) return picture.blur(fileBlurRadius, ui::BlurEdges::opaque);
    return picture.padding(ui::Edges::all, -fetchedOutset)
        .blur(fetchedBlurRadius, ui::BlurEdges::opaque)
        .overlay(ui::Rectangle().fill(ui::Color::black().opacity(0.3)).blendMode(ui::BlendMode::overlay),
                 ui::Alignment::center);
}

}  // namespace

ui::Element NetworkBackgroundImage::body(const ui::Environment& environment) const {
    return ui::Group({content(word, environment)}).preferredColorScheme(ui::ColorScheme::light);
}

}  // namespace wotd
