#include "ReriDaRerOzuZuzeziRorovodez/views/CardElement.h"

#include <memory>
#include <mutex>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/views/DesignTokens.h"

namespace wotd {

namespace {
constexpr double hiddenOpacity = 0.001;
}  // namespace

CardCovering cardCovering(const CardState& card) {
    if (card.isOpened) return {1, false};
    const bool reveal = card.revealable && card.animation == TodayAnimation::none && !card.newInstall;
    return reveal ? CardCovering{1, false} : CardCovering{hiddenOpacity, true};
}

ui::Element cardCover(ui::Size size, double cornerRadius) {
    return namedImage(ImageName::cardFace)
        .resizable()
        .scaledToFill()
        .frame({.width = size.width, .height = size.height, .alignment = ui::Alignment::center})
        .clipShape(ui::RoundedRectangle(cornerRadius, ui::CornerStyle::continuous));
}

ui::Element cardElement(const std::optional<CardImage>& image, ui::Size size, double cornerRadius,
                        CardCovering covering) {
    if (!image) return cardCover(size, cornerRadius);
    const auto shape = ui::RoundedRectangle(cornerRadius, ui::CornerStyle::continuous);
    ui::Element card =
        ui::Image(image->image)
            .resizable()
            .scaledToFill()
            .frame({.width = size.width, .height = size.height, .alignment = ui::Alignment::center})
            .contentShape(shape)
            .clipShape(shape)
            .opacity(covering.opacity);
    if (covering.cover) card = card.overlay(cardCover(size, cornerRadius), ui::Alignment::center);
    return card;
}

ui::Element cardImageReader(const WidgetWord& word, double scale,
                            std::function<ui::Element(ui::Size, const std::optional<CardImage>&)> content) {
    struct Loaded {
        std::mutex mutex;
        std::optional<ui::Size> size;
        std::optional<CardImage> image;
    };
    auto loaded = std::make_shared<Loaded>();
    return ui::GeometryReader([word, scale, loaded, content = std::move(content)](ui::Size size) {
        std::lock_guard lock(loaded->mutex);
        if (loaded->size != size) {
            loaded->image = loadCardImage(word, coveringDecodeTarget(size, scale));
            loaded->size = size;
        }
        return content(size, loaded->image);
    });
}

}  // namespace wotd
