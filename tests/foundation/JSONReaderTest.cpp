#include "platform/foundation/JSONReader.h"

#include <gtest/gtest.h>

#include <string>

using foundation::JSONReader;
using nlohmann::json;

namespace {

std::string nested(std::size_t depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

std::string nestedObjects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += R"({"a":)";
    return text + "null" + std::string(depth, '}');
}

}  // namespace

TEST(JSONReader, ReadsWhatJsonParseReadsWithinTheLimits) {
    const std::string texts[] = {
        R"({"id": 7, "method": "render", "scale": 2.5, "list": [true, false, null, -3, 18446744073709551615],
            "nested": {"a": [{"b": "caf\u00e9 ☕"}]}})",
        R"("just a string")",
        "  42 \n",
        "[]",
        nested(128),
        nestedObjects(128),
    };
    for (const std::string& text : texts) {
        std::string error = "left over";
        const auto value = JSONReader{}.read(text, error);
        ASSERT_TRUE(value) << text.substr(0, 60) << ": " << error;
        EXPECT_EQ(*value, json::parse(text)) << text.substr(0, 60);
        EXPECT_EQ(error, "");
    }
    // A repeated key keeps its last value, as json::parse does.
    EXPECT_EQ(JSONReader{}.read(R"({"k": 1, "k": [2]})"), (json{{"k", {2}}}));
}

TEST(JSONReader, RefusesWhatIsTooDeepTooLongOrNotJSON) {
    const struct {
        std::string text;
        std::string error;  // a part of the message
    } cases[] = {
        {nested(129), "nested deeper than 128 levels"},
        {nestedObjects(129), "nested deeper than 128 levels"},
        {nested(60000), "nested deeper than 128 levels"},
        {std::string(60000, '['), "nested deeper than 128 levels"},
        {"[" + std::string(1 << 20, ' ') + "]", "longer than 1048576 bytes"},
        {"1e400", "number overflow"},
        {"[-1e400]", "number overflow"},
        {R"({"a": 1} {})", "parse error"},
        {"{\"a\": \"\xff\"}", "parse error"},
        {"", "parse error"},
        {"{\"a\"", "parse error"},
        {"NaN", "parse error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string error;
        EXPECT_FALSE(JSONReader{}.read(c.text, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(JSONReader, LimitsAreTheCallersToChoose) {
    EXPECT_TRUE(JSONReader{.maxDepth = 200}.read(nested(200)));
    EXPECT_FALSE(JSONReader{.maxDepth = 2}.read(nested(3)));
    EXPECT_TRUE(JSONReader{.maxDepth = 0}.read("7"));
    EXPECT_FALSE(JSONReader{.maxDepth = 0}.read("[]"));
    EXPECT_TRUE(JSONReader{.maxBytes = 4}.read("1234"));
    EXPECT_FALSE(JSONReader{.maxBytes = 4}.read("12345"));
}
