#include "ReriDaRerOzuZuzeziRorovodez/views/CardImageSource.h"

#include <algorithm>
#include <cmath>

namespace wotd {

std::optional<std::pair<int, int>> coveringDecodeBox(ui::Size size, double scale) {
    const double longer = std::max(size.width, size.height);
    const double shorter = std::min(size.width, size.height);
    if (!(shorter > 0) || !(scale > 0) || !std::isfinite(longer)) return std::nullopt;
    const double side = std::min(4096.0, std::ceil(longer * (longer / shorter) * scale));
    const int pixels = std::max(1, static_cast<int>(side));
    return std::pair{pixels, pixels};
}

std::optional<CardImage> loadCardImage(const WidgetWord& word,
                                       std::optional<std::pair<int, int>> drawnPixels) {
    if (!word.imagePath) return std::nullopt;
    const auto url = foundation::URL::parse(*word.imagePath);
    if (!url) return std::nullopt;
    if (auto file = ImageService::shared().widgetImage(url, drawnPixels))
        return CardImage{std::move(file), CardImageOrigin::file};
    const auto bytes = foundation::fetchContents(*url, cardImageFetchOptions);
    if (!bytes) return std::nullopt;
    auto decoded = ui::decodeRasterImage(*bytes, {}, drawnPixels);
    if (!decoded) return std::nullopt;
    return CardImage{std::make_shared<const ui::RasterImage>(std::move(*decoded)), CardImageOrigin::fetched};
}

}  // namespace wotd
