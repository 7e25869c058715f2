#include "ReriDaRerOzuZuzeziRorovodez/widgets/EntryJSON.h"

#include "platform/foundation/ISO8601.h"
#include "platform/foundation/OrderedJSON.h"
#include "platform/foundation/TimeZone.h"

namespace wotd {

nlohmann::ordered_json dateJSON(foundation::Date date) {
    return foundation::formatISO8601(date, foundation::TimeZone::current());
}

nlohmann::ordered_json intentJSON(const widgethost::Intent& intent) {
    return foundation::orderedCopy(intent.archive().parameters);
}

nlohmann::ordered_json nestedJSON(std::string_view recordJSON) {
    return nlohmann::ordered_json::parse(recordJSON);
}

}  // namespace wotd
