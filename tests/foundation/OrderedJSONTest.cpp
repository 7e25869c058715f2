#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/OrderedJSON.h"

namespace foundation {
namespace {

// A parsed value copies to written JSON with every member and element, nested values included, in the
// parser's order; a large object from outside copies without looking members up.
TEST(OrderedJSON, ACopyHoldsEveryValueOfTheParsedOne) {
    const std::vector<std::string> documents = {
        R"(null)",
        R"("text with \u00e9 and \"quotes\"")",
        R"([1, -2, 18446744073709551615, 2.5, true, false, null])",
        R"({"b": {"z": [1, {"y": null}], "a": "x"}, "a": [], "c": {}})",
    };
    for (const std::string& text : documents) {
        SCOPED_TRACE(text);
        const nlohmann::json parsed = nlohmann::json::parse(text);
        const nlohmann::ordered_json copy = orderedCopy(parsed);
        EXPECT_EQ(copy.dump(), parsed.dump());
        EXPECT_EQ(nlohmann::json::parse(copy.dump()), parsed);
    }

    nlohmann::json wide = nlohmann::json::object();
    for (int i = 0; i < 200'000; ++i) wide["member" + std::to_string(i)] = i;
    const nlohmann::ordered_json copy = orderedCopy(wide);
    ASSERT_EQ(copy.size(), wide.size());
    EXPECT_EQ(copy.begin().key(), wide.begin().key());
    EXPECT_EQ(copy.at("member199999"), 199999);
}

}  // namespace
}  // namespace foundation
