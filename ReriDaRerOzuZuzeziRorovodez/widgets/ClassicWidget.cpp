#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicWidget.h"

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"

namespace wotd {

widgethost::AnyWidget ClassicWidget::body() const {
    return declareWidget(
        kind, ClassicProvider{}, &ClassicWidget::content,
        {"Learn words via widget", "Discover today\u2019s word and its meaning with this widget.",
         homeScreenFamilies});
}

ui::Element ClassicWidget::content(const ClassicEntry&, const ui::Environment&) {
    // The view (ClassicWordOfTheDayEntryView) is not written yet.
    return ui::Element();
}

}  // namespace wotd
