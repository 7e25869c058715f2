#include "platform/widgethost/ProviderRequest.h"

namespace widgethost {

std::string_view name(RequestStatus status) {
    switch (status) {
        case RequestStatus::answered:
            return "answered";
        case RequestStatus::notCompleted:
            return "notCompleted";
        case RequestStatus::completedMoreThanOnce:
            return "completedMoreThanOnce";
        case RequestStatus::threw:
            return "threw";
        case RequestStatus::unsupportedFamily:
            return "unsupportedFamily";
        case RequestStatus::intentMismatch:
            return "intentMismatch";
    }
    return "notCompleted";
}

}  // namespace widgethost
