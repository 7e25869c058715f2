#include "ReriDaRerOzuZuzeziRorovodez/widgets/LockscreenWidget.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/EnvironmentFamily.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/LockscreenEntryView.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"

namespace wotd {

widgethost::AnyWidget LockscreenWidget::body() const {
    return declareWidget(kind, ClassicProvider{}, &LockscreenWidget::content, gallery);
}

ui::Element LockscreenWidget::content(const ClassicEntry& entry, const ui::Environment& environment) {
    return LockscreenEntryView{entry, familyOf(environment)}.body(environment);
}

}  // namespace wotd
