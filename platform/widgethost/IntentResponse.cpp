#include "platform/widgethost/IntentResponse.h"

#include <utility>

namespace widgethost {

IntentResponse::IntentResponse(const IntentArchive&) {}

IntentResponse::IntentResponse(std::optional<UserActivity> activity) : userActivity(std::move(activity)) {}

}  // namespace widgethost
