#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/widgethost/Intent.h"

namespace widgethost {

// An activity the application continues when a response opens it.
struct UserActivity {
    std::string activityType;
    nlohmann::json userInfo = nlohmann::json::object();

    friend bool operator==(const UserActivity&, const UserActivity&) = default;
};

// Base of the responses an intent handler answers with. Derived responses add their code.
class IntentResponse {
  public:
    IntentResponse() = default;
    // A response restored from an archive carries no user activity.
    explicit IntentResponse(const IntentArchive& archive);
    explicit IntentResponse(std::optional<UserActivity> userActivity);
    virtual ~IntentResponse() = default;

    std::optional<UserActivity> userActivity;

    friend bool operator==(const IntentResponse&, const IntentResponse&) = default;

  protected:
    IntentResponse(const IntentResponse&) = default;
    IntentResponse(IntentResponse&&) = default;
    IntentResponse& operator=(const IntentResponse&) = default;
    IntentResponse& operator=(IntentResponse&&) = default;
};

}  // namespace widgethost
