#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayWidget.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/WordOfTheDayWidgetEntryView.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayProvider.h"

namespace wotd {

widgethost::AnyWidget WordOfTheDayWidget::body() const {
    return declareWidget(kind, WordOfTheDayProvider{}, &WordOfTheDayWidget::content,
                         {"Word of the Day", "Never miss the word of the day.", homeScreenFamilies});
}

ui::Element WordOfTheDayWidget::content(const WotDEntry& entry, const ui::Environment& environment) {
    // A family name the host does not know draws the large layout, as any family other than small and medium.
    const auto family =
        widgethost::parseWidgetFamily(environment.family).value_or(widgethost::WidgetFamily::systemLarge);
    return WordOfTheDayWidgetEntryView{.entry = entry, .family = family}.body(environment);
}

}  // namespace wotd
