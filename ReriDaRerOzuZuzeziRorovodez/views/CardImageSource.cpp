#include "ReriDaRerOzuZuzeziRorovodez/views/CardImageSource.h"

#include <algorithm>
#include <cmath>

namespace wotd {

std::optional<ui::DecodeTarget> coveringDecodeTarget(ui::Size size, double scale) {
    if (!(size.width > 0) || !(size.height > 0) || !(scale > 0) || !std::isfinite(size.width) ||
        !std::isfinite(size.height) || !std::isfinite(scale))
        return std::nullopt;
    const auto pixels = [scale](double points) {
        return static_cast<int>(std::clamp(std::ceil(points * scale - 1e-9), 1.0, 4096.0));
    };
    return ui::DecodeTarget{pixels(size.width), pixels(size.height), ui::DecodeFit::cover};
}

std::optional<CardImage> loadCardImage(const WidgetWord& word, std::optional<ui::DecodeTarget> drawn) {
    if (!word.imagePath) return std::nullopt;
    const auto url = foundation::URL::parse(*word.imagePath);
    if (!url) return std::nullopt;
    if (auto file = ImageService::shared().widgetImage(url, drawn))
        return CardImage{std::move(file), CardImageOrigin::file};
    const auto body = CardImageFetcher::shared().contents(*url);
    if (!body) return std::nullopt;
    auto decoded = ui::decodeRasterImage(*body, {}, drawn);
    if (!decoded) {
        const auto info = ui::inspectRasterImage(*body, drawn);
        if (info && info->decodeMemory > ui::DecodeLimits{}.maxMemory)
            ImageService::reportOverBudget(url->absoluteString(), *info);
        return std::nullopt;
    }
    return CardImage{std::make_shared<const ui::RasterImage>(std::move(*decoded)), CardImageOrigin::fetched};
}

void prefetchCardImages(const std::vector<WidgetWord>& words) {
    std::vector<foundation::URL> addresses;
    for (const WidgetWord& word : words) {
        if (!word.imagePath) continue;
        auto url = foundation::URL::parse(*word.imagePath);
        if (url && !ImageService::shared().hasDecodableWidgetImage(url)) addresses.push_back(std::move(*url));
    }
    CardImageFetcher::shared().prefetch(addresses);
}

}  // namespace wotd
