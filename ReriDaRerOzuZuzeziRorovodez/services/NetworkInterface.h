#pragma once

#include <sys/socket.h>

#include <string>
#include <vector>

namespace wotd {

// One network interface of the machine as the reachability checks see it.
struct NetworkInterface {
    std::string name;
    bool isUp = false;
    bool isRunning = false;  // the link is operational
    bool isLoopback = false;
    bool isWireless = false;
    bool hasRoutableAddress = false;  // see isRoutableAddress

    friend bool operator==(const NetworkInterface&, const NetworkInterface&) = default;
};

// Whether a network path can be used now.
enum class NetworkPathStatus { satisfied, unsatisfied, requiresConnection };

enum class InterfaceKind { wifi, cellular };

// The machine's interfaces, one entry per name with the facts of all its addresses merged. Empty when they
// cannot be listed.
std::vector<NetworkInterface> networkInterfaces();

// Whether an interface address reaches beyond its link: an IPv4 address outside the self-assigned
// 169.254/16, or an IPv6 address that is neither link-local nor loopback.
bool isRoutableAddress(const sockaddr* address);

// Up, running, not loopback, with a routable address.
bool isUsable(const NetworkInterface& interface);

// `satisfied` when an interface of that kind (wifi: wireless; cellular: named "wwan...") is usable,
// `unsatisfied` otherwise.
NetworkPathStatus pathStatus(const std::vector<NetworkInterface>& interfaces, InterfaceKind kind);

}  // namespace wotd
