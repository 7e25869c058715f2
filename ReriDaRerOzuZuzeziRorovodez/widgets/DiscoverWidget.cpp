#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverWidget.h"

#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"

namespace wotd {

widgethost::AnyWidget DiscoverWidget::body() const {
    return declareWidget(
        kind, makeDiscoverProvider(), &DiscoverWidget::content,
        {"Study discovered words", "Words that you discovered will randomly appear in this widget.",
         homeScreenFamilies});
}

ui::Element DiscoverWidget::content(const DiscoverEntry&, const ui::Environment&) {
    // The view (DiscoverWidgetEntryView, given ui::Color("WidgetBackground") as its widgetBackground) is
    // not written yet.
    return ui::Element();
}

}  // namespace wotd
