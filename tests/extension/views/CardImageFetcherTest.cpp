/*
 * Tests the card image fetcher against a local HTTP server, on a clock the test moves by hand.
 * Each test counts the requests the server received, to tell answers served from memory apart from
 * reads that went out to the network. Together the tests check that bodies and failures are both
 * remembered for fifteen minutes. They also check that prefetch asks each distinct address once
 * and asks stalled ones together within one deadline, and that the bodies kept stay within a byte
 * budget.
 */
#include "ReriDaRerOzuZuzeziRorovodez/views/CardImageFetcher.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/foundation/LocalHttpServer.h"

namespace wotd {
namespace {

using foundation::testing::LocalHttpServer;
using std::chrono::minutes;

// Throws on a malformed address rather than returning nothing, so a typo in a test fails loudly
// instead of passing on an empty URL.
foundation::URL url(const std::string& text) {
    auto parsed = foundation::URL::parse(text);
    if (!parsed) throw std::runtime_error("bad test URL " + text);
    return *parsed;
}

// An absent body becomes "<nothing>", so failures compare as ordinary strings.
std::string text(const CardImageFetcher::Body& body) {
    return body ? std::string(body->begin(), body->end()) : "<nothing>";
}

// A fetcher on a clock the test moves, with a short deadline so that stalled reads end quickly.
struct FakeTime {
    std::chrono::steady_clock::time_point now{};
    // maxBytes and maxTotalBytes are both 1024. One 600-byte body fits, two do not fit together,
    // and a 1200-byte body is over the per-body cap. The clock lambda captures this, so the
    // fetcher reads whatever the test writes into now.
    CardImageFetcher fetcher{foundation::FetchOptions{.connectTimeout = std::chrono::milliseconds(2'000),
                                                      .totalTimeout = std::chrono::milliseconds(400),
                                                      .maxBytes = 1024,
                                                      .maxTotalBytes = 1024},
                             [this] { return now; }};
};

TEST(CardImageFetcher, RemembersBodiesAndFailuresForFifteenMinutes) {
    LocalHttpServer server(
        {{"/ok", {.body = "picture"}}, {"/gone", {.status = 404}}, {"/stall", {.stall = true}}});
    FakeTime time;
    const struct {
        std::string path;
        std::string body;
    } cases[] = {{"/ok", "picture"}, {"/gone", "<nothing>"}, {"/stall", "<nothing>"}};
    for (const auto& c : cases)
        EXPECT_EQ(text(time.fetcher.contents(url(server.url(c.path)))), c.body) << c.path;
    EXPECT_EQ(server.requests(), 3);

    // At fourteen minutes every entry is still fresh, and that includes the two failures.
    time.now += minutes(14);
    for (const auto& c : cases)
        EXPECT_EQ(text(time.fetcher.contents(url(server.url(c.path)))), c.body) << c.path;
    EXPECT_EQ(server.requests(), 3) << "answered from memory, the stalled server not waited for again";

    // One more minute reaches fifteen, where entries expire, so all three paths are read again: 3
    // + 3 = 6 requests.
    time.now += minutes(1);
    for (const auto& c : cases)
        EXPECT_EQ(text(time.fetcher.contents(url(server.url(c.path)))), c.body) << c.path;
    EXPECT_EQ(server.requests(), 6) << "asked again after fifteen minutes";
}

TEST(CardImageFetcher, PrefetchReadsEveryAddressOnceAndTogether) {
    LocalHttpServer server({{"/a", {.body = "A"}},
                            {"/b", {.body = "B"}},
                            {"/stall-1", {.stall = true}},
                            {"/stall-2", {.stall = true}}});
    FakeTime time;
    // The file URL is never sent to the server, and the duplicate "/a" is read once. The server
    // therefore sees /stall-1, /a, /stall-2 and /b, which is four requests.
    time.fetcher.prefetch({url(server.url("/stall-1")), url(server.url("/a")), url(server.url("/stall-2")),
                           url(server.url("/a")), url("file:///etc/hostname"), url(server.url("/b"))});
    // Both stalls were asked within the one deadline, and "/a" once.
    EXPECT_EQ(server.requests(), 4);
    EXPECT_EQ(text(time.fetcher.contents(url(server.url("/a")))), "A");
    EXPECT_EQ(text(time.fetcher.contents(url(server.url("/b")))), "B");
    EXPECT_EQ(text(time.fetcher.contents(url(server.url("/stall-1")))), "<nothing>");
    EXPECT_EQ(text(time.fetcher.contents(url("file:///etc/hostname"))), "<nothing>");
    // Both addresses were already settled by the first prefetch, the stalled one included, so
    // nothing goes out.
    time.fetcher.prefetch({url(server.url("/a")), url(server.url("/stall-2"))});
    EXPECT_EQ(server.requests(), 4) << "nothing read twice";
}

TEST(CardImageFetcher, KeepsNoMoreBodiesThanTheByteBudget) {
    const std::string big(600, 'x');
    LocalHttpServer server(
        {{"/one", {.body = big}}, {"/two", {.body = big}}, {"/huge", {.body = big + big}}});
    FakeTime time;
    EXPECT_EQ(text(time.fetcher.contents(url(server.url("/one")))), big);
    // Moving the clock makes "/one" strictly older than "/two", and age is what decides which body
    // is dropped.
    time.now += minutes(1);
    EXPECT_EQ(text(time.fetcher.contents(url(server.url("/two")))), big);
    EXPECT_EQ(server.requests(), 2);
    // Keeping "/two" dropped "/one", the older one: it is read again.
    EXPECT_EQ(text(time.fetcher.contents(url(server.url("/one")))), big);
    EXPECT_EQ(server.requests(), 3);
    // Over the per-body cap: a failure, remembered like any other.
    EXPECT_EQ(text(time.fetcher.contents(url(server.url("/huge")))), "<nothing>");
    EXPECT_EQ(text(time.fetcher.contents(url(server.url("/huge")))), "<nothing>");
    EXPECT_EQ(server.requests(), 4);

    // forget also clears remembered failures, so "/huge" is asked for a fifth time.
    time.fetcher.forget();
    EXPECT_EQ(text(time.fetcher.contents(url(server.url("/huge")))), "<nothing>");
    EXPECT_EQ(server.requests(), 5);
}

}  // namespace
}  // namespace wotd
