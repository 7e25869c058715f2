#include "ReriDaRerOzuZuzeziRorovodez/widgets/ConfigurationIntent.h"

#include <utility>

namespace wotd {

ConfigurationIntent::ConfigurationIntent(const widgethost::IntentArchive& archive) : Intent(archive) {}

std::optional<ConfigurationIntentResponseCode> configurationIntentResponseCode(std::int64_t rawValue) {
    if (rawValue < 0 || rawValue > 6) return std::nullopt;
    return static_cast<ConfigurationIntentResponseCode>(rawValue);
}

std::int64_t rawValue(ConfigurationIntentResponseCode code) {
    return static_cast<std::int64_t>(code);
}

ConfigurationIntentResponse::ConfigurationIntentResponse(const widgethost::IntentArchive& archive)
    : IntentResponse(archive) {}

ConfigurationIntentResponse::ConfigurationIntentResponse(ConfigurationIntentResponseCode responseCode,
                                                         std::optional<widgethost::UserActivity> userActivity)
    : IntentResponse(std::move(userActivity)), code(responseCode) {}

}  // namespace wotd
