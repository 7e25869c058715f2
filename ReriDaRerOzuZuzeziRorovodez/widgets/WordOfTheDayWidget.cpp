#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayWidget.h"

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayProvider.h"

namespace wotd {

widgethost::AnyWidget WordOfTheDayWidget::body() const {
    return declareWidget(kind, WordOfTheDayProvider{}, &WordOfTheDayWidget::content,
                         {"Word of the Day", "Never miss the word of the day.", homeScreenFamilies});
}

ui::Element WordOfTheDayWidget::content(const WotDEntry&, const ui::Environment&) {
    // The view (WordOfTheDayWidgetEntryView) is not written yet.
    return ui::Element();
}

}  // namespace wotd
