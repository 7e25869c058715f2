#include "ReriDaRerOzuZuzeziRorovodez/views/NetworkStateCardImage.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/CardElement.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/InstallVersion.h"

namespace wotd {

ui::Element NetworkStateCardImage::body(const ui::Environment& environment) const {
    CardCovering covering;
    if (word.isOpened)
        covering = cardCovering({.isOpened = true, .revealable = firstWord});
    else if (!firstWord)
        covering = cardCovering({.isOpened = false, .revealable = false});
    else
        covering = cardCovering({.isOpened = false,
                                 .revealable = true,
                                 .animation = sharedTodayAnimation(),
                                 .newInstall = isNewInstall()});
    const double radius = cornerRadius;
    return cardImageReader(word, environment.scale,
                           [covering, radius](ui::Size size, const std::optional<CardImage>& image) {
                               return ui::HStack({.alignment = ui::VerticalAlignment::center},
                                                 {ui::ZStack({.alignment = ui::Alignment::center},
                                                             {cardElement(image, size, radius, covering)})});
                           });
}

}  // namespace wotd
