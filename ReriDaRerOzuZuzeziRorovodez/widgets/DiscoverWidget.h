#pragma once

#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverEntry.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/widgethost/AnyWidget.h"

namespace wotd {

// The widget of kind "DiscoverWidget": DiscoverProvider answers the host, DiscoverWidgetEntryView draws each
// entry on the named colour "WidgetBackground". Building its body constructs a provider, which creates
// the provider's store file (see makeDiscoverProvider).
struct DiscoverWidget {
    std::string kind = "DiscoverWidget";
    // Gallery name, description and families: plain data, so the host can list the widget without
    // building its body.
    WidgetGalleryInfo gallery = {"Study discovered words",
                                 "Words that you discovered will randomly appear in this widget.",
                                 homeScreenFamilies};

    // The configuration the host lists, with a new provider (see above); on OS 17.0 and later the content
    // margins are switched off, because the view sets its own insets.
    widgethost::AnyWidget body() const;

    // The content step: the view of one entry in the family and appearance of `environment`.
    static ui::Element content(const DiscoverEntry& entry, const ui::Environment& environment);
};

}  // namespace wotd
