#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverWidget.h"

#include "ReriDaRerOzuZuzeziRorovodez/views/DesignTokens.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/DiscoverWidgetEntryView.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/EnvironmentFamily.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"

namespace wotd {

widgethost::AnyWidget DiscoverWidget::body() const {
    return declareWidget(kind, makeDiscoverProvider(), &DiscoverWidget::content, gallery);
}

ui::Element DiscoverWidget::content(const DiscoverEntry& entry, const ui::Environment& environment) {
    return DiscoverWidgetEntryView{entry, namedColor(ColorName::widgetBackground), familyOf(environment)}
        .body(environment);
}

}  // namespace wotd
