#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ApiWord.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ConfigurationIntent.h"
#include "platform/foundation/Date.h"

namespace wotd {

// What the discover widget shows: up to three discovered words. The view picks its empty state by
// `discoveredCount`.
struct DiscoverEntry {
    foundation::Date date;
    ConfigurationIntent configuration;
    std::vector<ApiWord> words;
    int discoveredCount = 0;
    std::string reservedTitle;
    std::string reservedInfoTitle;
    std::string reservedInfoSubtitle;
};

// {"date": ISO 8601 with the device zone's offset, "configuration": the intent's parameters, "words":
// [ApiWord JSON], "discoveredCount", "reservedTitle", "reservedInfoTitle", "reservedInfoSubtitle"}.
nlohmann::ordered_json toJSON(const DiscoverEntry& entry);

}  // namespace wotd
