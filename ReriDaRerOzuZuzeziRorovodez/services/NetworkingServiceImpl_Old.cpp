#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkingServiceImpl_Old.h"

namespace wotd {

void NetworkingServiceImpl_Old::updatePathStatus() {
    updatePathStatus(networkInterfaces());
}

void NetworkingServiceImpl_Old::updatePathStatus(const std::vector<NetworkInterface>& interfaces) {
    wifiStatus = pathStatus(interfaces, InterfaceKind::wifi);
    cellularStatus = pathStatus(interfaces, InterfaceKind::cellular);
}

bool NetworkingServiceImpl_Old::canReachNetwork() const {
    return wifiStatus == NetworkPathStatus::satisfied || cellularStatus == NetworkPathStatus::satisfied;
}

}  // namespace wotd
