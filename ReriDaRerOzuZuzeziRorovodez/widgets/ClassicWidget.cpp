#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicWidget.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/ClassicWordOfTheDayEntryView.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/EnvironmentFamily.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"

namespace wotd {

widgethost::AnyWidget ClassicWidget::body() const {
    return declareWidget(kind, ClassicProvider{}, &ClassicWidget::content, gallery);
}

ui::Element ClassicWidget::content(const ClassicEntry& entry, const ui::Environment& environment) {
    return ClassicWordOfTheDayEntryView{entry, familyOf(environment)}.body(environment);
}

}  // namespace wotd
