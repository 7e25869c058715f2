/*
 * Checks network reachability and network logging helpers without needing a real network.
 * Interface lists are built by hand and fed to InternetConnectionManager and to both networking
 * service implementations, which must agree on wireless and cellular path status. WordRepository's
 * request guard is tested for one request per key, including under racing threads.
 * NetworkLogService is tested for cutting bodies on character boundaries, for its background flag,
 * and for storing exchanges, then pruning them by each level's time to live, in a pinned shared
 * database.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/progress/WordRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/InternetConnectionManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkLogService.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkingServiceImpl.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/NetworkingServiceImpl_Old.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "tests/extension/progress/ProgressTestSupport.h"

namespace wotd {
namespace {

using namespace std::chrono_literals;

// The parameters come in the order up, running, loopback, address, wireless, which differs from
// the field order, so designated initialisers map each flag to its field.
NetworkInterface interface(std::string name, bool up, bool running, bool loopback, bool address,
                           bool wireless = false) {
    return NetworkInterface{.name = std::move(name),
                            .isUp = up,
                            .isRunning = running,
                            .isLoopback = loopback,
                            .isWireless = wireless,
                            .hasRoutableAddress = address};
}

TEST(InternetConnectionManagerTest, SelfAssignedAndLinkLocalAddressesDoNotReachAnyNetwork) {
    const struct {
        const char* address;
        bool routable;
    } cases[] = {
        {"192.168.1.20", true}, {"10.0.0.1", true},     {"169.253.255.255", true},
        {"169.255.0.1", true},  {"169.254.0.1", false}, {"169.254.255.254", false},
        {"2001:db8::1", true},  {"fe80::1", false},     {"::1", false},
    };
    for (const auto& c : cases) {
        // Each address is parsed into a zeroed storage, first as IPv4 and otherwise as IPv6, and
        // the family is set so isRoutableAddress can tell the two apart. The cases expect the IPv4
        // link-local block to be rejected and its neighbours on either side accepted, along with
        // the IPv6 link-local and loopback addresses rejected.
        sockaddr_storage storage{};
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        if (inet_pton(AF_INET, c.address, &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
        } else {
            ASSERT_EQ(inet_pton(AF_INET6, c.address, &v6->sin6_addr), 1) << c.address;
            v6->sin6_family = AF_INET6;
        }
        EXPECT_EQ(isRoutableAddress(reinterpret_cast<const sockaddr*>(&storage)), c.routable) << c.address;
    }
    // A null address counts as not routable.
    EXPECT_FALSE(isRoutableAddress(nullptr));
}

TEST(InternetConnectionManagerTest, ReachableOnlyThroughAnUpRunningNonLoopbackInterfaceWithAnAddress) {
    const struct {
        const char* name;
        std::vector<NetworkInterface> interfaces;
        bool expected;
    } cases[] = {
        {"no interfaces", {}, false},
        {"loopback only", {interface("lo", true, true, true, true)}, false},
        {"ethernet up and running",
         {interface("lo", true, true, true, true), interface("eth0", true, true, false, true)},
         true},
        {"ethernet down", {interface("eth0", false, false, false, true)}, false},
        {"ethernet up, no carrier", {interface("eth0", true, false, false, true)}, false},
        {"ethernet without address", {interface("eth0", true, true, false, false)}, false},
        {"one of two usable",
         {interface("eth0", true, false, false, true), interface("wlan0", true, true, false, true, true)},
         true},
    };
    // Reachability needs at least one interface that is up, running, not loopback and has a
    // routable address. The last case shows that one failing interface does not hide a usable one.
    for (const auto& c : cases)
        EXPECT_EQ(InternetConnectionManager::isConnectedToNetwork(c.interfaces), c.expected) << c.name;
}

TEST(InternetConnectionManagerTest, TheMachinesInterfacesAreListedOncePerName) {
    // This runs on the real machine, so no fixed result is expected. Names must be unique, and the
    // check without arguments must agree with the check on the same list.
    const auto interfaces = networkInterfaces();
    for (std::size_t i = 0; i < interfaces.size(); ++i)
        for (std::size_t j = i + 1; j < interfaces.size(); ++j)
            EXPECT_NE(interfaces[i].name, interfaces[j].name);
    EXPECT_EQ(InternetConnectionManager::isConnectedToNetwork(),
              InternetConnectionManager::isConnectedToNetwork(interfaces));
}

TEST(NetworkingServiceTest, PathStatusPerKindOfInterface) {
    const struct {
        const char* name;
        std::vector<NetworkInterface> interfaces;
        NetworkPathStatus wifi, cellular;
    } cases[] = {
        {"nothing", {}, NetworkPathStatus::unsatisfied, NetworkPathStatus::unsatisfied},
        {"wired only",
         {interface("eth0", true, true, false, true)},
         NetworkPathStatus::unsatisfied,
         NetworkPathStatus::unsatisfied},
        {"wireless usable",
         {interface("wlp2s0", true, true, false, true, true)},
         NetworkPathStatus::satisfied,
         NetworkPathStatus::unsatisfied},
        {"wireless without address",
         {interface("wlp2s0", true, true, false, false, true)},
         NetworkPathStatus::unsatisfied,
         NetworkPathStatus::unsatisfied},
        {"modem usable",
         {interface("wwan0", true, true, false, true)},
         NetworkPathStatus::unsatisfied,
         NetworkPathStatus::satisfied},
    };
    // Wireless is a flag on the interface. The tests expect wwan0 without that flag to count as
    // cellular and eth0 as neither, so the wired-only case leaves both statuses unsatisfied.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkingServiceImpl service;
        // A fresh service must report no network before any status update.
        EXPECT_FALSE(service.canReachNetwork());
        service.updatePathStatus(c.interfaces);
        EXPECT_EQ(service.wifiStatus, c.wifi);
        EXPECT_EQ(service.cellularStatus, c.cellular);
        const bool reachable =
            c.wifi == NetworkPathStatus::satisfied || c.cellular == NetworkPathStatus::satisfied;
        EXPECT_EQ(service.canReachNetwork(), reachable);

        // The second implementation must give the same statuses and reachability from the same
        // list.
        NetworkingServiceImpl_Old old;
        old.updatePathStatus(c.interfaces);
        EXPECT_EQ(old.wifiStatus, c.wifi);
        EXPECT_EQ(old.cellularStatus, c.cellular);
        EXPECT_EQ(old.canReachNetwork(), reachable);
    }
}

TEST(WordRepositoryTest, OneRequestPerKeyAtATime) {
    WordRepository repository(std::make_shared<NetworkingServiceImpl>());
    EXPECT_TRUE(repository.webApiService);
    // beginRequest claims a key and returns false while that key is held; endRequest frees it.
    // Ending a key that was never begun must not fail.
    EXPECT_TRUE(repository.beginRequest("halcyon"));
    EXPECT_FALSE(repository.beginRequest("halcyon"));
    EXPECT_TRUE(repository.beginRequest("petrichor"));
    EXPECT_TRUE(repository.isRequestInFlight("halcyon"));
    repository.endRequest("halcyon");
    EXPECT_FALSE(repository.isRequestInFlight("halcyon"));
    EXPECT_TRUE(repository.beginRequest("halcyon"));
    repository.endRequest("never-started");
}

TEST(WordRepositoryTest, ConcurrentRequestsForOneKeyHaveOneWinner) {
    // No networking service is needed for the guard, so null is passed.
    WordRepository repository(nullptr);
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 200; ++k)
                if (repository.beginRequest("key" + std::to_string(k))) ++winners;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(winners.load(), 200);
}

TEST(NetworkLogServiceTest, BodiesAreCutWithoutSplittingCharacters) {
    const struct {
        std::string body;
        std::size_t max;
        std::string expected;
    } cases[] = {
        {"hello", 10, "hello"},
        {"hello", 5, "hello"},
        {"hello", 3, "hel"},
        {"h\xC3\xA9llo", 2, "h"},  // é is two bytes
        {"h\xC3\xA9llo", 3, "h\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},  // € is three bytes
        {"abc", 0, ""},
    };
    // The cut backs off to the last whole character. At max 2, the two-byte character starting at
    // byte 1 would be split, so only "h" is kept. At max 5, the second three-byte character is
    // dropped, leaving 3 bytes.
    for (const auto& c : cases)
        EXPECT_EQ(NetworkLogService::truncatedBody(c.body, c.max), c.expected) << c.body << " / " << c.max;
}

TEST(NetworkLogServiceTest, FollowsTheApplicationLifeCycle) {
    NetworkLogService service;
    // The lifecycle calls go through the ApplicationService base, so the flag must follow those
    // base-class callbacks.
    ApplicationService& asService = service;
    EXPECT_FALSE(service.isBackgrounded);
    asService.applicationDidEnterBackground();
    EXPECT_TRUE(service.isBackgrounded);
    asService.applicationWillEnterForeground();
    EXPECT_FALSE(service.isBackgrounded);
}

TEST(NetworkLogServiceTest, RecordsExchangesAndDropsThemAfterTheirTimeToLive) {
    progress_test::SharedContainer container("Europe/Berlin", "2024-03-06T14:37:12+01:00",
                                             2024y / std::chrono::March / 6);
    NetworkLogService service;
    // A limit of 8 cuts the 16-byte response body to "01234567".
    service.maxBody = 8;
    const foundation::Date now = foundation::Clock::now();
    auto db = SharedDatabaseManager::openDatabase();

    NetworkExchange exchange{.key = "words",
                             .method = "GET",
                             .url = "https://api.example.com/words",
                             .requestBody = std::nullopt,
                             .statusCode = 200,
                             .responseBody = std::string("0123456789abcdef"),
                             .success = true,
                             .errorMessage = std::nullopt,
                             .elapsedMs = 42,
                             .level = "info"};
    // Each level is recorded twice, at twice its TTL in the past (expired) and at half its TTL
    // (kept), so pruning must remove exactly 2.
    service.record(db, exchange, now.addingTimeInterval(-2 * service.infoTTL));  // expired
    service.record(db, exchange, now.addingTimeInterval(-service.infoTTL / 2));  // kept
    exchange.level = "debug";
    service.record(db, exchange, now.addingTimeInterval(-2 * service.debugTTL));  // expired
    service.record(db, exchange, now.addingTimeInterval(-service.debugTTL / 2));  // kept

    const auto stored = db.objects<NetworkLogObject>().toVector();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].responseBody, "01234567");
    EXPECT_EQ(stored[0].requestBody, std::nullopt);
    EXPECT_EQ(stored[0].statusCode, 200);
    EXPECT_EQ(stored[0].elapsedMs, 42);
    // Each record gets its own id that parses as a UUID.
    EXPECT_NE(stored[0].id, stored[1].id);
    EXPECT_TRUE(foundation::UUID::parse(stored[0].id));

    EXPECT_EQ(service.prune(db, now), 2u);
    std::vector<std::string> levels;
    for (const auto& entry : db.objects<NetworkLogObject>()) levels.push_back(entry.level);
    // The survivors keep their record order: the kept info entry, then the kept debug entry.
    EXPECT_EQ(levels, (std::vector<std::string>{"info", "debug"}));
}

}  // namespace
}  // namespace wotd
