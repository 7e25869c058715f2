#pragma once

#include "platform/ui/Environment.h"
#include "platform/widgethost/WidgetFamily.h"

namespace wotd {

// The family the host draws in, read from the environment. A family name the host does not know gives
// systemLarge, which every entry view treats as "any other family".
inline widgethost::WidgetFamily familyOf(const ui::Environment& environment) {
    return widgethost::parseWidgetFamily(environment.family).value_or(widgethost::WidgetFamily::systemLarge);
}

}  // namespace wotd
