#pragma once

#include <optional>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicEntryProvider.h"

namespace wotd {

// Answers the classic and the lock-screen widget with today's word: the "todayWordWidget" payload, brought
// up to date first (WidgetService::refreshTodayWordWidget without reload). Requests, fallback and
// timeline as ClassicEntryProvider says.
struct ClassicProvider : ClassicEntryProvider {
    ClassicProvider() : ClassicEntryProvider(&todaysPayload) {}

    static ClassicEntry makeEntry(const ConfigurationIntent& configuration) {
        return ClassicProvider().entry(configuration);
    }

  private:
    static std::optional<WotDWidgetDTO> todaysPayload();
};

}  // namespace wotd
