#pragma once

// The two lock-screen views: white text on a clear background in the rectangular family, the lemma in
// the serif face over the part of speech (white 50%, italic) and the definition. An empty lemma shows
// "shucks!", an empty definition "what’s today’s word? — tap here to see it". The views differ in
// one thing each: the random view lets the lemma shrink to half its size before cutting it, and opens
// lockedWordLink() of the word (always of the real lemma) where the plain view opens
// "widget:///today_s". A lemma that makes that link unparsable leaves the random widget without a URL.
// Any other family draws a plain "Not implemented" layout without URL, background or substitutes.

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicEntry.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/widgethost/WidgetFamily.h"

namespace wotd {

struct LockscreenEntryView {
    ClassicEntry entry;
    widgethost::WidgetFamily family = widgethost::WidgetFamily::accessoryRectangular;

    // `environment` decides only how the background is attached (its OS version).
    ui::Element body(const ui::Environment& environment) const;
};

struct LockscreenRanodmEntryView {
    ClassicEntry entry;
    widgethost::WidgetFamily family = widgethost::WidgetFamily::accessoryRectangular;

    ui::Element body(const ui::Environment& environment) const;
};

// The title and definition texts of the rectangular family, with their substitutes for empty texts.
std::string lockscreenTitleText(const WotDWidgetDTO& word);
std::string lockscreenDefinitionText(const WotDWidgetDTO& word);

}  // namespace wotd
