#include "ReriDaRerOzuZuzeziRorovodez/views/NetworkStateCardImage.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/CardElement.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/InstallVersion.h"

namespace wotd {

ui::Element NetworkStateCardImage::body(const ui::Environment& environment) const {
    CardCovering covering;
    if (word.isOpened)
        covering = cardCovering(true, firstWord, std::nullopt, false);
    else if (!firstWord)
        covering = cardCovering(false, false, std::nullopt, false);
    else
        covering = cardCovering(false, true, sharedTodayAnimation(), isNewInstall());
    const double radius = cornerRadius;
    return cardImageReader(word, environment.scale,
                           [covering, radius](ui::Size size, const std::optional<CardImage>& image) {
                               return ui::HStack({.alignment = ui::VerticalAlignment::center},
                                                 {ui::ZStack({.alignment = ui::Alignment::center},
                                                             {cardElement(image, size, radius, covering)})});
                           });
}

}  // namespace wotd
