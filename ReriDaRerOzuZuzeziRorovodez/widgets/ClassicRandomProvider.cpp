#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicRandomProvider.h"

#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetService.h"

namespace wotd {

std::optional<WotDWidgetDTO> ClassicRandomProvider::hourPayload() {
    WidgetService::refreshLockedRandomWord(false);
    return Shared::lockedRandomWord();
}

}  // namespace wotd
