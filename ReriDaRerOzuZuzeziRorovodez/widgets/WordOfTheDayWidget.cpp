#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayWidget.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/EnvironmentFamily.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/WordOfTheDayWidgetEntryView.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayProvider.h"

namespace wotd {

widgethost::AnyWidget WordOfTheDayWidget::body() const {
    return declareWidget(kind, WordOfTheDayProvider{}, &WordOfTheDayWidget::content, gallery);
}

ui::Element WordOfTheDayWidget::content(const WotDEntry& entry, const ui::Environment& environment) {
    return WordOfTheDayWidgetEntryView{.entry = entry, .family = familyOf(environment)}.body(environment);
}

}  // namespace wotd
