#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverEntry.h"

#include "ReriDaRerOzuZuzeziRorovodez/widgets/EntryJSON.h"

namespace wotd {

nlohmann::ordered_json toJSON(const DiscoverEntry& entry) {
    nlohmann::ordered_json words = nlohmann::ordered_json::array();
    for (const auto& word : entry.words) words.push_back(nestedJSON(toJSON(word)));
    return {
        {"date", dateJSON(entry.date)},
        {"configuration", intentJSON(entry.configuration)},
        {"words", std::move(words)},
        {"discoveredCount", entry.discoveredCount},
        {"reservedTitle", entry.reservedTitle},
        {"reservedInfoTitle", entry.reservedInfoTitle},
        {"reservedInfoSubtitle", entry.reservedInfoSubtitle},
    };
}

}  // namespace wotd
