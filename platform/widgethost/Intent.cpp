#include "platform/widgethost/Intent.h"

namespace widgethost {

Intent::Intent(const IntentArchive&) {}

IntentArchive Intent::archive() const {
    return {};
}

}  // namespace widgethost
