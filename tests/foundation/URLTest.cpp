#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

using foundation::percentDecode;
using foundation::percentEncodePathComponent;
using foundation::URL;

TEST(URL, ParsesAbsoluteURLsOfAnyScheme) {
    using Pieces = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        const char* path;  // decoded
        Pieces components;
    } cases[] = {
        {"widget:///card1", "widget", "", "/card1", {"/", "card1"}},
        {"widget:///card4", "widget", "", "/card4", {"/", "card4"}},
        {"widget:/card1", "widget", "", "/card1", {"/", "card1"}},
        {"widget:///", "widget", "", "/", {"/"}},
        {"widget://word/halcyon", "widget", "word", "/halcyon", {"/", "halcyon"}},
        {"https://cdn.example.com/images/42/large",
         "https",
         "cdn.example.com",
         "/images/42/large",
         {"/", "images", "42", "large"}},
        {"https://cdn.example.com/a%2Fb/c%20d/?q=1#top",
         "https",
         "cdn.example.com",
         "/a/b/c d/",
         {"/", "a/b", "c d"}},
        {"https://cdn.example.com/..%2F..%2Fetc/passwd",
         "https",
         "cdn.example.com",
         "/../../etc/passwd",
         {"/", "../../etc", "passwd"}},
        {"https://cdn.example.com/a/../b", "https", "cdn.example.com", "/a/../b", {"/", "a", "..", "b"}},
        {"http://example.com", "http", "example.com", "/", {"/"}},
        {"HTTPS://Example.COM:8443/X", "https", "Example.COM", "/X", {"/", "X"}},
        {"file:///tmp/x.png", "file", "", "/tmp/x.png", {"/", "tmp", "x.png"}},
        {"http://127.0.0.1:8080//double//slash",
         "http",
         "127.0.0.1",
         "//double//slash",
         {"/", "double", "slash"}},
    };
    for (const auto& c : cases) {
        const auto u = URL::parse(c.text);
        ASSERT_TRUE(u) << c.text;
        EXPECT_EQ(u->absoluteString(), c.text);
        EXPECT_EQ(u->scheme(), c.scheme) << c.text;
        EXPECT_EQ(u->host(), c.host) << c.text;
        EXPECT_EQ(u->path(), c.path) << c.text;
        EXPECT_EQ(u->pathComponents(), c.components) << c.text;
        EXPECT_EQ(u->lastPathComponent(), c.components.back()) << c.text;
    }
    const auto withParts = URL::parse("HTTPS://Example.COM:8443/a%20b?q=caf%C3%A9#frag");
    ASSERT_TRUE(withParts);
    EXPECT_EQ(withParts->port(), 8443);
    EXPECT_EQ(withParts->percentEncodedPath(), "/a%20b");
    EXPECT_EQ(withParts->query(), "q=caf%C3%A9");
    EXPECT_EQ(withParts->fragment(), "frag");
    EXPECT_FALSE(URL::parse("widget:///card1")->port());
    EXPECT_FALSE(URL::parse("widget:///card1")->query());
}

TEST(URL, RejectsWhatIsNotAnAbsoluteURL) {
    for (const char* text :
         {"", "card1", "/abs/path", "//host/path", "1http://x", "wid get:///x", "mailto:x@y.z",
          "widget:", "widget:card1", "widget:////card1", "https://exa mple.com/", "https://example.com/a b",
          "https://example.com:99999/", "https://example.com/\n"})
        EXPECT_FALSE(URL::parse(text)) << "'" << text << "'";
    EXPECT_FALSE(URL::parse(std::string("https://example.com/a\0b", 23)));
}

TEST(URL, PercentEncodingOfOnePathPiece) {
    struct Case {
        const char* raw;
        const char* encoded;
    } cases[] = {
        {"halcyon", "halcyon"}, {"a/b c", "a%2Fb%20c"},       {"..", ".."},
        {"café", "caf%C3%A9"},  {"~x-y_z.png", "~x-y_z.png"}, {"", ""},
        {"100%", "100%25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentEncodePathComponent(c.raw), c.encoded) << c.raw;
        EXPECT_EQ(percentDecode(c.encoded), c.raw) << c.encoded;
    }
    EXPECT_EQ(percentDecode("a%00b"), std::string("a\0b", 3));
    EXPECT_EQ(percentDecode("bad%zzescape%"), "bad%zzescape%");
}
