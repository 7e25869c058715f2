#pragma once

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ConfigurationIntent.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDWidgetDTO.h"
#include "platform/foundation/Date.h"

namespace wotd {

// What the classic and lock-screen widgets show: one word.
struct ClassicEntry {
    foundation::Date date;  // when the entry was built
    ConfigurationIntent configuration;
    WotDWidgetDTO word;  // the stored payload, or fallbackWordPayload()
};

// {"date": ISO 8601 with the device zone's offset, "configuration": the intent's parameters,
// "word": WotDWidgetDTO JSON}.
nlohmann::ordered_json toJSON(const ClassicEntry& entry);

}  // namespace wotd
