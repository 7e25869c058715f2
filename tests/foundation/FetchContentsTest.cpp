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

TEST(FetchContents, ConcurrentFetchesShareOneDeadlineAndKeepTheOrder) {
    LocalHttpServer server({
        {"/a", {.body = "first"}},
        {"/b", {.body = "second"}},
        {"/stall-1", {.stall = true}},
        {"/stall-2", {.stall = true}},
        {"/stall-3", {.stall = true}},
    });
    const std::vector<URL> urls = {url(server.url("/stall-1")), url(server.url("/a")),
                                   url("file:///etc/hostname"), url(server.url("/stall-2")),
                                   url(server.url("/b")),       url(server.url("/a")),
                                   url(server.url("/stall-3"))};
    const auto answers = foundation::fetchContentsConcurrently(
        urls,
        {.connectTimeout = std::chrono::milliseconds(2'000), .totalTimeout = std::chrono::milliseconds(700)});
    const std::vector<std::optional<Data>> expected = {std::nullopt, bytes("first"),  std::nullopt,
                                                       std::nullopt, bytes("second"), bytes("first"),
                                                       std::nullopt};
    EXPECT_EQ(answers, expected);
    // Every transfer was under way at once: one after the other, the first stall would have used up the
    // whole deadline before the others were even asked. "/a" is asked once for both of its places.
    EXPECT_EQ(server.requests(), 5);
}

TEST(FetchContents, ConcurrentBodiesShareTheByteBudget) {
    const std::string body(600 * 1024, 'z');
    LocalHttpServer server({
        {"/one", {.body = body}},
        {"/two", {.body = body, .sendContentLength = false}},
        {"/small", {.body = "tiny"}},
    });
    const auto answers = foundation::fetchContentsConcurrently(
        {url(server.url("/one")), url(server.url("/two")), url(server.url("/small"))},
        {.maxBytes = 700 * 1024, .maxTotalBytes = 1024 * 1024});
    ASSERT_EQ(answers.size(), 3u);
    // Both large bodies fit the per-body cap, but not together: whichever came second was abandoned.
    EXPECT_EQ(answers[0].has_value() + answers[1].has_value(), 1);
    for (int i : {0, 1}) {
        if (answers[i]) {
            EXPECT_EQ(*answers[i], bytes(body));
        }
    }
    EXPECT_EQ(answers[2], bytes("tiny"));
}
