#pragma once

// The discover widget: a header (title in upper case and the discovered count in a capsule; medium and
// large add the logo mark) over the first word (small, medium) or one tappable row per word (large),
// or over two explanatory texts when the count is 0 or less. The whole widget opens discoverLink() of
// the entry. Lists shorter than promised are drawn as they are: no words gives an empty word block.

#include <string>
#include <string_view>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverEntry.h"
#include "platform/ui/Color.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/widgethost/WidgetFamily.h"

namespace wotd {

struct DiscoverWidgetEntryView {
    DiscoverEntry entry;
    ui::Color widgetBackground;  // the widget always hands in "WidgetBackground"
    widgethost::WidgetFamily family = widgethost::WidgetFamily::systemSmall;

    // `environment` decides only how the background is attached (its OS version).
    ui::Element body(const ui::Environment& environment) const;
};

// The link of one row of the large family: "widget:///discover-" followed by the lemma as stored when
// that text parses as a URL without query or fragment; otherwise followed by the lemma percent-encoded
// as one path piece, so that the row stays tappable and names its whole lemma ("a b#c" gives
// "widget:///discover-a%20b%23c").
std::string discoverRowLink(std::string_view lemma);

}  // namespace wotd
