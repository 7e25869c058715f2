#pragma once

#include <optional>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicEntryProvider.h"

namespace wotd {

// Answers the random lock-screen widget with the word drawn for the current hour: the "lockedRandomWord"
// payload, after the hourly rotation ran (WidgetService::refreshLockedRandomWord without reload).
// Requests, fallback and timeline as ClassicEntryProvider says.
struct ClassicRandomProvider : ClassicEntryProvider {
    ClassicRandomProvider() : ClassicEntryProvider(&hourPayload) {}

  private:
    static std::optional<WotDWidgetDTO> hourPayload();
};

}  // namespace wotd
