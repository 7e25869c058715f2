#pragma once

#include <functional>
#include <optional>

#include "ReriDaRerOzuZuzeziRorovodez/views/CardImageSource.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/TodayAnimation.h"
#include "platform/ui/Element.h"

namespace wotd {

// How an image card is shown: at full opacity, or nearly transparent under the card face.
struct CardCovering {
    double opacity = 1;
    bool cover = false;
    friend bool operator==(const CardCovering&, const CardCovering&) = default;
};

// What decides how a card is shown.
struct CardState {
    bool isOpened = false;
    bool revealable = false;                  // may be revealed early: the first card of its row
    std::optional<TodayAnimation> animation;  // the reveal animation the main application asked for
    bool newInstall = false;
};

// An opened card shows its image. An unopened one is revealed without the card face only when it is
// revealable, the main application asked for no reveal animation and the user is not a new install;
// otherwise it stays at opacity 0.001 under the face.
CardCovering cardCovering(const CardState& card);

// The card face: image "cardFace" stretched to fill w × h, clipped to a continuous rounded rectangle.
ui::Element cardCover(ui::Size size, double cornerRadius);

// The card of `image` filling `size` (clipped and hit-tested in the rounded rectangle), with `covering`
// applied; the card face alone when there is no image.
ui::Element cardElement(const std::optional<CardImage>& image, ui::Size size, double cornerRadius,
                        CardCovering covering);

// A size reader whose content is built by `content` from the offered size and the card image of `word`
// decoded for that size at `scale`; the image is loaded once per size and kept by the element.
ui::Element cardImageReader(const WidgetWord& word, double scale,
                            std::function<ui::Element(ui::Size, const std::optional<CardImage>&)> content);

}  // namespace wotd
