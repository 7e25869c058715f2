#pragma once

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetWord.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"

namespace wotd {

// A word's card filling the space offered: its image (widget image file, else fetched from imagePath)
// clipped to a rounded rectangle, under the card face while it is hidden; the card face alone when there
// is no image. An unopened card is revealed only when "sharedTodayAnimation" is "none" and the user is
// not a new install; both are read when the card is built.
struct NetworkCardImage {
    WidgetWord word;
    double cornerRadius = 0;

    ui::Element body(const ui::Environment& environment) const;
};

}  // namespace wotd
