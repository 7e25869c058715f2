#include "platform/foundation/FetchContents.h"

#include <gtest/gtest.h>

#include "tests/foundation/LocalHttpServer.h"

using foundation::Data;
using foundation::fetchContents;
using foundation::FetchOptions;
using foundation::URL;
using foundation::testing::LocalHttpServer;

namespace {

Data bytes(const std::string& s) {
    return Data(s.begin(), s.end());
}

URL url(const std::string& text) {
    auto u = URL::parse(text);
    if (!u) throw std::invalid_argument("bad URL in test: " + text);
    return *u;
}

}  // namespace

TEST(FetchContents, AnswersOnlyWithTheBodyOfASuccessfulHttpResponse) {
    const std::string big(64 * 1024, 'x');
    const std::string capSized(16 * 1024, 'y');
    LocalHttpServer server({
        {"/ok", {.body = "hello"}},
        {"/empty", {.status = 204, .body = ""}},
        {"/missing", {.status = 404, .body = "not here"}},
        {"/broken", {.status = 500, .body = "oops"}},
        {"/big", {.body = big}},
        {"/big-unannounced", {.body = big, .sendContentLength = false}},
        {"/at-the-cap", {.body = capSized, .sendContentLength = false}},
        {"/redirect", {.status = 302, .headers = {"Location: /ok"}}},
        {"/redirect-to-file", {.status = 302, .headers = {"Location: file:///etc/hostname"}}},
        {"/redirect-to-ftp", {.status = 302, .headers = {"Location: ftp://127.0.0.1/ok"}}},
        {"/loop", {.status = 302, .headers = {"Location: /loop"}}},
    });
    const FetchOptions options{.maxBytes = 16 * 1024};
    struct Case {
        const char* path;
        std::optional<Data> expected;
    } cases[] = {
        {"/ok", bytes("hello")},
        {"/empty", Data{}},
        {"/missing", std::nullopt},
        {"/broken", std::nullopt},
        {"/big", std::nullopt},
        {"/big-unannounced", std::nullopt},
        {"/at-the-cap", bytes(capSized)},
        {"/redirect", bytes("hello")},
        {"/redirect-to-file", std::nullopt},
        {"/redirect-to-ftp", std::nullopt},
        {"/loop", std::nullopt},
        {"/nowhere", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fetchContents(url(server.url(c.path)), options), c.expected) << c.path;
}

TEST(FetchContents, RefusesOtherSchemesWithoutConnecting) {
    LocalHttpServer server({{"/ok", {.body = "hello"}}});
    const std::string port = std::to_string(server.port());
    const std::vector<std::string> refused{"file:///etc/hostname", "widget:///card1",
                                           "ftp://127.0.0.1:" + port + "/ok",
                                           "gopher://127.0.0.1:" + port + "/ok", "http:///ok"};
    for (const auto& text : refused) EXPECT_FALSE(fetchContents(url(text))) << text;
    EXPECT_EQ(server.requests(), 0);
}

TEST(FetchContents, GivesUpOnAStalledServerAndAClosedPort) {
    LocalHttpServer server({{"/stall", {.stall = true}}});
    EXPECT_FALSE(fetchContents(url(server.url("/stall")), {.connectTimeout = std::chrono::milliseconds(500),
                                                           .totalTimeout = std::chrono::milliseconds(300)}));

    int closedPort = 0;
    {
        LocalHttpServer gone({});
        closedPort = gone.port();
    }
    EXPECT_FALSE(fetchContents(url("http://127.0.0.1:" + std::to_string(closedPort) + "/ok")));
}
