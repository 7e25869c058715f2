#include "platform/foundation/UUID.h"

#include <gtest/gtest.h>

using foundation::UUID;

TEST(UUID, RandomIsVersion4AndRoundTripsThroughCanonicalText) {
    const UUID u = UUID::random();
    EXPECT_EQ(u.bytes[6] >> 4, 4);
    const std::string text = u.uuidString();
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(UUID::parse(text), u);
    EXPECT_NE(UUID::random(), u);
}

TEST(UUID, ParseIsStrict) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", true},
        {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", true},
        {"E621E1F8C36C495A93FC0C247A3E6E5F", false},
        {"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", false},
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5", false},
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5FX", false},
        {"G621E1F8-C36C-495A-93FC-0C247A3E6E5F", false},
        {"E621E1F8+C36C-495A-93FC-0C247A3E6E5F", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UUID::parse(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->uuidString(),
              "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
}
