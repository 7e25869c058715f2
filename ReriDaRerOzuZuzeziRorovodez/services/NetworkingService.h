#pragma once

namespace wotd {

// What the program's networking layer offers its users.
class NetworkingService {
  public:
    virtual ~NetworkingService() = default;

    // Whether a request could go out now (a usable Wi-Fi or cellular path).
    virtual bool canReachNetwork() const = 0;
};

}  // namespace wotd
