#pragma once

// The classic widget: today's word as a dictionary entry on the "WidgetBackground" colour. Small draws
// the word block alone and opens "widget:///today_classic" from anywhere; medium and large add the
// logo mark in the top trailing corner and wrap everything in one link area with the same URL; large
// also draws the word's example line.

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicEntry.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/widgethost/WidgetFamily.h"

namespace wotd {

struct ClassicWordOfTheDayEntryView {
    ClassicEntry entry;
    widgethost::WidgetFamily family = widgethost::WidgetFamily::systemSmall;

    // `environment` decides only how the background is attached (its OS version).
    ui::Element body(const ui::Environment& environment) const;
};

// The logo mark of the classic and discover widgets: "img-logo" tinted "headline-secondary" at opacity
// 0.5 in a 24 × 24 frame, without padding.
ui::Element logoMark();

}  // namespace wotd
