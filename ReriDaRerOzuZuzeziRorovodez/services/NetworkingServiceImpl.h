#pragma once

#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/services/ApplicationService.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkInterface.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkingService.h"

namespace wotd {

// The networking service with the last known state of its two kinds of path. Both start `unsatisfied`
// until updatePathStatus() looks at the machine's interfaces.
class NetworkingServiceImpl final : public NetworkingService, public ApplicationService {
  public:
    NetworkPathStatus wifiStatus = NetworkPathStatus::unsatisfied;
    NetworkPathStatus cellularStatus = NetworkPathStatus::unsatisfied;

    // Sets both statuses from the machine's interfaces (unsatisfied when they cannot be read).
    void updatePathStatus();
    // Sets both statuses from the given interfaces.
    void updatePathStatus(const std::vector<NetworkInterface>& interfaces);

    // True when either status is `satisfied`.
    bool canReachNetwork() const override;
};

}  // namespace wotd
