#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicEntry.h"

#include "ReriDaRerOzuZuzeziRorovodez/widgets/EntryJSON.h"

namespace wotd {

nlohmann::ordered_json toJSON(const ClassicEntry& entry) {
    return {
        {"date", dateJSON(entry.date)},
        {"configuration", intentJSON(entry.configuration)},
        {"word", nestedJSON(toJSON(entry.word))},
    };
}

}  // namespace wotd
