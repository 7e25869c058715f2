#pragma once

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetWord.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"

namespace wotd {

// The blurred illustration behind a widget, in the light scheme: the colour "WidgetBackground" until the
// word is opened; then the widget image file blurred (radius 40), else the fetched image spread 40 points
// past its frame, blurred (radius 50) and darkened by a black 30% overlay; "WidgetBackground" when the
// word has no image.
struct NetworkBackgroundImage {
    WidgetWord word;

    ui::Element body(const ui::Environment& environment) const;
};

}  // namespace wotd
