#pragma once

#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"
#include "platform/widgethost/WidgetBundle.h"

namespace wotd {

// A widget as the gallery lists it, read from its declaration.
struct WidgetListing {
    std::string kind;
    WidgetGalleryInfo gallery;
};

// The extension's widgets, in gallery order: WordOfTheDayWidget, DiscoverWidget, ClassicWidget,
// LockscreenRandomWidget, LockscreenWidget. Building the body constructs the discover widget's provider
// and has no other effect.
struct WidgetBundle_new {
    widgethost::WidgetBundle body() const;

    // Kind, gallery texts and families of the same widgets in the same order, without building any body:
    // no provider is constructed and no file is touched.
    static std::vector<WidgetListing> listing();
};

}  // namespace wotd
