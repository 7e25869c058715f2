#pragma once

#include <string>

#include "platform/foundation/Date.h"

namespace widgethost {

// "yyyy-MM-ddTHH:mm:ss+00:00", whole seconds (fractions dropped toward the past).
// FIXME: write the device zone's offset once foundation's ISO 8601 formatter is available; until
// then every date is written in UTC.
std::string dateText(foundation::Date date);

}  // namespace widgethost
