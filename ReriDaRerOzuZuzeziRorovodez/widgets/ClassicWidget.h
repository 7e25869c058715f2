#pragma once

#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicEntry.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/widgethost/AnyWidget.h"

namespace wotd {

// The widget of kind "ClassicWordOfTheDay": ClassicProvider answers the host, ClassicWordOfTheDayEntryView
// draws each entry.
struct ClassicWidget {
    std::string kind = "ClassicWordOfTheDay";
    // Gallery name, description and families: plain data, so the host can list the widget without
    // building its body.
    WidgetGalleryInfo gallery = {"Learn words via widget",
                                 "Discover today\u2019s word and its meaning with this widget.",
                                 homeScreenFamilies};

    // The configuration the host lists. Builds nothing else; on OS 17.0 and later the content margins
    // are switched off, because the view sets its own insets.
    widgethost::AnyWidget body() const;

    // The content step: the view of one entry in the family and appearance of `environment`.
    static ui::Element content(const ClassicEntry& entry, const ui::Environment& environment);
};

}  // namespace wotd
