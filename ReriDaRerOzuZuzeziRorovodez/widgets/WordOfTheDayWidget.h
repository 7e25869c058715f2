#pragma once

#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDEntry.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/widgethost/AnyWidget.h"

namespace wotd {

// The widget of kind "WordOfTheDayWidget": WordOfTheDayProvider answers the host, WordOfTheDayWidgetEntryView
// draws each entry.
struct WordOfTheDayWidget {
    std::string kind = "WordOfTheDayWidget";
    // Gallery name, description and families: plain data, so the host can list the widget without
    // building its body.
    WidgetGalleryInfo gallery = {"Word of the Day", "Never miss the word of the day.", homeScreenFamilies};

    // The configuration the host lists. Builds nothing else; on OS 17.0 and later the content margins
    // are switched off, because the view sets its own insets.
    widgethost::AnyWidget body() const;

    // The content step: the view of one entry in the family and appearance of `environment`.
    static ui::Element content(const WotDEntry& entry, const ui::Environment& environment);
};

}  // namespace wotd
