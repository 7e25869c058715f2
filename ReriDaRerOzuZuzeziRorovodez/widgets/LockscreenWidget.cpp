#include "ReriDaRerOzuZuzeziRorovodez/widgets/LockscreenWidget.h"

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"

namespace wotd {

widgethost::AnyWidget LockscreenWidget::body() const {
    return declareWidget(
        kind, ClassicProvider{}, &LockscreenWidget::content,
        {"Learn words via widget", "Discover today\u2019s word and its meaning with this widget.",
         lockScreenFamilies});
}

ui::Element LockscreenWidget::content(const ClassicEntry&, const ui::Environment&) {
    // The view (LockscreenEntryView) is not written yet.
    return ui::Element();
}

}  // namespace wotd
