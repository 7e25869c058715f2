#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkInterface.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace wotd {

namespace {

struct IfAddrsDeleter {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

bool isWirelessName(const std::string& name) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::path("/sys/class/net") / name / "wireless", ignored);
}

}  // namespace

std::vector<NetworkInterface> networkInterfaces() {
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) return {};
    const std::unique_ptr<ifaddrs, IfAddrsDeleter> list(raw);

    std::vector<NetworkInterface> interfaces;
    for (const ifaddrs* entry = list.get(); entry; entry = entry->ifa_next) {
        if (!entry->ifa_name) continue;
        const std::string name = entry->ifa_name;
        auto it = std::find_if(interfaces.begin(), interfaces.end(),
                               [&](const NetworkInterface& i) { return i.name == name; });
        if (it == interfaces.end()) {
            interfaces.push_back(NetworkInterface{.name = name, .isWireless = isWirelessName(name)});
            it = interfaces.end() - 1;
        }
        it->isUp = it->isUp || (entry->ifa_flags & IFF_UP);
        it->isRunning = it->isRunning || (entry->ifa_flags & IFF_RUNNING);
        it->isLoopback = it->isLoopback || (entry->ifa_flags & IFF_LOOPBACK);
        it->hasRoutableAddress = it->hasRoutableAddress || isRoutableAddress(entry->ifa_addr);
    }
    return interfaces;
}

bool isRoutableAddress(const sockaddr* address) {
    if (!address) return false;
    if (address->sa_family == AF_INET) {
        // 169.254/16 is what a host gives itself when nothing answered its request for an address.
        const auto host = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        return (host >> 16) != 0xA9FE;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

bool isUsable(const NetworkInterface& interface) {
    return interface.isUp && interface.isRunning && !interface.isLoopback && interface.hasRoutableAddress;
}

NetworkPathStatus pathStatus(const std::vector<NetworkInterface>& interfaces, InterfaceKind kind) {
    const auto ofKind = [&](const NetworkInterface& i) {
        return kind == InterfaceKind::wifi ? i.isWireless : i.name.starts_with("wwan");
    };
    const bool usable = std::any_of(interfaces.begin(), interfaces.end(),
                                    [&](const NetworkInterface& i) { return ofKind(i) && isUsable(i); });
    return usable ? NetworkPathStatus::satisfied : NetworkPathStatus::unsatisfied;
}

}  // namespace wotd
