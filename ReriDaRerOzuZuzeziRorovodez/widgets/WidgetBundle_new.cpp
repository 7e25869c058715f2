#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/LockscreenPreviewBackdrop.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicWidget.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverWidget.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/LockscreenRandomWidget.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/LockscreenWidget.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayWidget.h"

namespace wotd {

namespace {

// The declarations, named once for both the bundle and its listing.
template <class... W>
struct Declarations {
    static widgethost::WidgetBundle body() { return widgethost::makeWidgetBundle(W{}...); }
    static std::vector<WidgetListing> listing() { return {WidgetListing{W{}.kind, W{}.gallery}...}; }
};

using Gallery =
    Declarations<WordOfTheDayWidget, DiscoverWidget, ClassicWidget, LockscreenRandomWidget, LockscreenWidget>;

}  // namespace

widgethost::WidgetBundle WidgetBundle_new::body() const {
    widgethost::WidgetBundle bundle = Gallery::body();
    bundle.lockScreenBackdrop = lockscreenPreviewBackdrop;
    return bundle;
}

std::vector<WidgetListing> WidgetBundle_new::listing() {
    return Gallery::listing();
}

}  // namespace wotd
