#include "ReriDaRerOzuZuzeziRorovodez/widgets/LockscreenRandomWidget.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/EnvironmentFamily.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/LockscreenEntryView.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicRandomProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"

namespace wotd {

widgethost::AnyWidget LockscreenRandomWidget::body() const {
    return declareWidget(kind, ClassicRandomProvider{}, &LockscreenRandomWidget::content, gallery);
}

ui::Element LockscreenRandomWidget::content(const ClassicEntry& entry, const ui::Environment& environment) {
    return LockscreenRanodmEntryView{entry, familyOf(environment)}.body(environment);
}

}  // namespace wotd
