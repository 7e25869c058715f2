#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicProvider.h"

#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetService.h"

namespace wotd {

std::optional<WotDWidgetDTO> ClassicProvider::todaysPayload() {
    WidgetService::refreshTodayWordWidget(false);
    return Shared::todayWordWidget();
}

}  // namespace wotd
