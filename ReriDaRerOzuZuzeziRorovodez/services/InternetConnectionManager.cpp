#include "ReriDaRerOzuZuzeziRorovodez/services/InternetConnectionManager.h"

#include <algorithm>

namespace wotd {

bool InternetConnectionManager::isConnectedToNetwork() {
    return isConnectedToNetwork(networkInterfaces());
}

bool InternetConnectionManager::isConnectedToNetwork(const std::vector<NetworkInterface>& interfaces) {
    return std::any_of(interfaces.begin(), interfaces.end(),
                       [](const NetworkInterface& i) { return isUsable(i); });
}

}  // namespace wotd
