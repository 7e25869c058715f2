#pragma once

#include <cstdint>
#include <optional>

#include "platform/widgethost/Intent.h"
#include "platform/widgethost/IntentHandling.h"
#include "platform/widgethost/IntentResponse.h"
#include "platform/widgethost/TimelineProvider.h"

namespace wotd {

// The intent every widget of the extension is configured with. It has no parameters; providers keep
// the one they are given in their entries and never read it.
class ConfigurationIntent : public widgethost::Intent {
  public:
    ConfigurationIntent() = default;
    explicit ConfigurationIntent(const widgethost::IntentArchive& archive);

    friend bool operator==(const ConfigurationIntent&, const ConfigurationIntent&) = default;
};

// Outcome codes of a configuration intent response: the raw values 0 to 6.
enum class ConfigurationIntentResponseCode : std::int64_t {
    unspecified = 0,
    ready = 1,
    openInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureNeedsApp = 6,
};

// The code with that raw value; nullopt for anything outside 0 to 6.
std::optional<ConfigurationIntentResponseCode> configurationIntentResponseCode(std::int64_t rawValue);

std::int64_t rawValue(ConfigurationIntentResponseCode code);

class ConfigurationIntentResponse : public widgethost::IntentResponse {
  public:
    // Code 0, no user activity.
    ConfigurationIntentResponse() = default;
    // Code 0, no user activity.
    explicit ConfigurationIntentResponse(const widgethost::IntentArchive& archive);
    ConfigurationIntentResponse(ConfigurationIntentResponseCode code,
                                std::optional<widgethost::UserActivity> userActivity);

    ConfigurationIntentResponseCode code = ConfigurationIntentResponseCode::unspecified;

    friend bool operator==(const ConfigurationIntentResponse&, const ConfigurationIntentResponse&) = default;
};

// Handler interface of ConfigurationIntent. Nothing in the extension adopts it.
class ConfigurationIntentHandling : public widgethost::IntentHandling {
  public:
    virtual void handle(const ConfigurationIntent& intent,
                        const widgethost::Completion<ConfigurationIntentResponse>& completion) = 0;
};

}  // namespace wotd
