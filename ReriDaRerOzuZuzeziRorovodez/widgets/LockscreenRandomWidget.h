#pragma once

#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicEntry.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/widgethost/AnyWidget.h"

namespace wotd {

// The widget of kind "LockscreenRandomWidget": ClassicRandomProvider answers the host,
// LockscreenRanodmEntryView draws each entry.
struct LockscreenRandomWidget {
    std::string kind = "LockscreenRandomWidget";
    // Gallery name, description and families: plain data, so the host can list the widget without
    // building its body.
    WidgetGalleryInfo gallery = {"New words via widget", "This widget updates with new words over time.",
                                 lockScreenFamilies};

    // The configuration the host lists. Builds nothing else; on OS 17.0 and later the content margins
    // are switched off, because the view sets its own insets.
    widgethost::AnyWidget body() const;

    // The content step: the view of one entry in the family and appearance of `environment`.
    static ui::Element content(const ClassicEntry& entry, const ui::Environment& environment);
};

}  // namespace wotd
