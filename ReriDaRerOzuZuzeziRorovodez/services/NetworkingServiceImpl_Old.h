#pragma once

#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/services/ApplicationService.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkInterface.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkingService_Old.h"

namespace wotd {

// The earlier networking service, with the same path state as NetworkingServiceImpl. Both statuses start
// `unsatisfied` until updatePathStatus() looks at the machine's interfaces.
class NetworkingServiceImpl_Old final : public NetworkingService_Old, public ApplicationService {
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
