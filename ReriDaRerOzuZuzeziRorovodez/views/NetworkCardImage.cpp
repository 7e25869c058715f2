#include "ReriDaRerOzuZuzeziRorovodez/views/NetworkCardImage.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/CardElement.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/InstallVersion.h"

namespace wotd {

ui::Element NetworkCardImage::body(const ui::Environment& environment) const {
    const CardCovering covering = word.isOpened ? cardCovering({.isOpened = true, .revealable = true})
                                                : cardCovering({.isOpened = false,
                                                                .revealable = true,
                                                                .animation = sharedTodayAnimation(),
                                                                .newInstall = isNewInstall()});
    const double radius = cornerRadius;
    return cardImageReader(word, environment.scale,
                           [covering, radius](ui::Size size, const std::optional<CardImage>& image) {
                               return cardElement(image, size, radius, covering);
                           });
}

}  // namespace wotd
