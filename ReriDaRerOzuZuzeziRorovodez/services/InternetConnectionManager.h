#pragma once

#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkInterface.h"

namespace wotd {

// Whether the machine can reach a network at all.
struct InternetConnectionManager {
    // True when some interface is usable (up, running, not loopback, with a routable address); a network
    // reached this way never needs a connection to be set up first. Any failure to read the interfaces
    // gives false. Callable from any thread.
    static bool isConnectedToNetwork();

    // The same decision over given interfaces.
    static bool isConnectedToNetwork(const std::vector<NetworkInterface>& interfaces);
};

}  // namespace wotd
