#pragma once

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetWord.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"

namespace wotd {

// A card of a row of cards: like NetworkCardImage, except that an unopened card can be revealed before it
// is opened only when it is the row's first card (`firstWord`); every other unopened card stays covered.
struct NetworkStateCardImage {
    WidgetWord word;
    double cornerRadius = 0;
    bool withSpacer = false;  // kept for the parent; the card's drawing does not use it
    bool firstWord = false;

    ui::Element body(const ui::Environment& environment) const;
};

}  // namespace wotd
