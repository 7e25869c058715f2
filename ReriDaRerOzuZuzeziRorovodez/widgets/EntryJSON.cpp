#include "ReriDaRerOzuZuzeziRorovodez/widgets/EntryJSON.h"

#include "platform/foundation/ISO8601.h"
#include "platform/foundation/TimeZone.h"

namespace wotd {

nlohmann::json dateJSON(foundation::Date date) {
    return foundation::formatISO8601(date, foundation::TimeZone::current());
}

nlohmann::json intentJSON(const widgethost::Intent& intent) {
    return intent.archive().parameters;
}

nlohmann::json nestedJSON(std::string_view recordJSON) {
    return nlohmann::json::parse(recordJSON);
}

}  // namespace wotd
