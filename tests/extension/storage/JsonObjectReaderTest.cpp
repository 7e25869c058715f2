/*
 * Checks that decodeWotDWidgetDTO and parseJSON reject malformed, too deeply nested or
 * out-of-range JSON by returning a false result rather than crashing. JsonObjectReader reads typed
 * members and stays failed after the first mismatch. dumpJSON writes invalid UTF-8 without
 * throwing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/JsonObjectReader.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDWidgetDTO.h"
#include "platform/foundation/JSONReader.h"

namespace wotd {
namespace {

TEST(JsonObjectReader, MalformedTextIsAFailureNotACrash) {
    const std::string valid =
        R"({"lemma":"l","illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":"","vibe":""})";
    ASSERT_TRUE(decodeWotDWidgetDTO(valid));
    std::string invalidUtf8 = valid;
    // The first match of a quoted single l is the lemma value, because in "lemma" the l is
    // followed by e, so only the value is replaced.
    invalidUtf8.replace(invalidUtf8.find("\"l\""), 3, "\"\xff\xfe\"");
    std::string overlongUtf8 = valid;
    overlongUtf8.replace(overlongUtf8.find("\"l\""), 3, "\"\xc0\xaf\"");
    std::string embeddedNul = valid;
    // The explicit length 5 keeps the NUL and the byte after it, which the const char* constructor
    // would cut off at the NUL.
    embeddedNul.replace(embeddedNul.find("\"l\""), 3, std::string("\"a\0b\"", 5));
    // The list covers empty text, a dropped closing brace, trailing content after a complete
    // document, nesting far past the limit, an unpaired surrogate escape, numbers too large for a
    // double, and non-JSON syntax such as single quotes and bare keys.
    const std::vector<std::string> bad = {
        "",
        " ",
        "{",
        "}",
        "{\"lemma\":}",
        invalidUtf8,
        overlongUtf8,
        embeddedNul,
        valid + valid,
        valid.substr(0, valid.size() - 1),
        std::string(200000, '['),
        std::string(200000, '[') + std::string(200000, ']'),
        "{\"a\":" + std::string(100000, '{'),
        R"({"lemma":"\ud800","illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":"","vibe":""})",
        "[1e99999]",
        "{\"lemma\":1e400}",
        "nan",
        "'single'",
        "{lemma:\"l\"}",
    };
    for (const auto& text : bad) {
        // The streamed prefix is capped at 80 characters so the 200000-character inputs do not
        // flood the failure message.
        EXPECT_FALSE(decodeWotDWidgetDTO(text)) << text.substr(0, 80);
    }
    // Nesting is bounded: a well-formed document nested deeper than the limit is refused without
    // exhausting the stack, and one at the limit still parses.
    EXPECT_FALSE(parseJSON(std::string(200000, '[') + std::string(200000, ']')));
    const std::size_t limit = foundation::JSONReader::defaultMaxDepth;
    EXPECT_TRUE(parseJSON(std::string(limit, '[') + std::string(limit, ']')));
    EXPECT_FALSE(parseJSON(std::string(limit + 1, '[') + std::string(limit + 1, ']')));
}

TEST(JsonObjectReader, IntegersAreStrictAndFitInSixtyFourBits) {
    struct Case {
        std::string value;
        std::optional<std::int64_t> expected;
    };
    const std::vector<Case> cases = {
        {"0", 0},
        {"-0", 0},
        {"-1", -1},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"1.0", std::nullopt},
        {"1e2", std::nullopt},
        {"true", std::nullopt},
        {"\"1\"", std::nullopt},
        {"[1]", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const auto& c : cases) {
        auto document = parseJSON("{\"n\":" + c.value + "}");
        ASSERT_TRUE(document) << c.value;
        JsonObjectReader reader(*document);
        auto value = reader.integer("n");
        // Failure is reported by ok() alone, and the returned value is compared only when a result
        // is expected, so its content after a failure is not relied on.
        EXPECT_EQ(reader.ok(), c.expected.has_value()) << c.value;
        if (c.expected) {
            EXPECT_EQ(value, *c.expected) << c.value;
        }
    }
}

TEST(JsonObjectReader, OptionalMembers) {
    auto document = parseJSON(R"({"s":"x","n":null,"b":false,"i":3})");
    ASSERT_TRUE(document);
    JsonObjectReader reader(*document);
    EXPECT_EQ(reader.optionalString("s"), "x");
    EXPECT_EQ(reader.optionalString("n"), std::nullopt);
    EXPECT_EQ(reader.optionalString("missing"), std::nullopt);
    EXPECT_EQ(reader.optionalBoolean("b"), false);
    EXPECT_EQ(reader.optionalInteger("i"), 3);
    EXPECT_TRUE(reader.ok());
    // Reading i, which holds an integer, as a boolean is the first mismatch; the null at n and the
    // missing key did not fail the reader.
    EXPECT_EQ(reader.optionalBoolean("i"), std::nullopt);
    EXPECT_FALSE(reader.ok()) << "a present optional of the wrong type fails the record";
    EXPECT_EQ(reader.optionalString("s"), std::nullopt) << "a failed reader reads nothing more";

    JsonObjectReader notAnObject(nlohmann::json::array());
    EXPECT_FALSE(notAnObject.ok());
}

TEST(JsonObjectReader, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    // The literal is split so that b is not read as part of the \xff hex escape, leaving one
    // invalid byte between a and b.
    nlohmann::json value = {{"lemma", std::string("a\xff"
                                                  "b")}};
    std::string text;
    ASSERT_NO_THROW(text = dumpJSON(value));
    EXPECT_EQ(text,
              "{\"lemma\":\"a\xEF\xBF\xBD"
              "b\"}");
}

}  // namespace
}  // namespace wotd
