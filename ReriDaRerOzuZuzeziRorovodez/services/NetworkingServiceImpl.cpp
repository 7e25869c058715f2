#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkingServiceImpl.h"

namespace wotd {

void NetworkingServiceImpl::updatePathStatus() {
    updatePathStatus(networkInterfaces());
}

void NetworkingServiceImpl::updatePathStatus(const std::vector<NetworkInterface>& interfaces) {
    wifiStatus = pathStatus(interfaces, InterfaceKind::wifi);
    cellularStatus = pathStatus(interfaces, InterfaceKind::cellular);
}

bool NetworkingServiceImpl::canReachNetwork() const {
    return wifiStatus == NetworkPathStatus::satisfied || cellularStatus == NetworkPathStatus::satisfied;
}

}  // namespace wotd
