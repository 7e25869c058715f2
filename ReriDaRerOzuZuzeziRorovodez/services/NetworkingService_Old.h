#pragma once

namespace wotd {

// The earlier form of the networking layer's interface, kept for code that still uses it.
class NetworkingService_Old {
  public:
    virtual ~NetworkingService_Old() = default;

    // Whether a request could go out now (a usable Wi-Fi or cellular path).
    virtual bool canReachNetwork() const = 0;
};

}  // namespace wotd
