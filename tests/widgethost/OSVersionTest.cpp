#include "platform/widgethost/OSVersion.h"

#include <gtest/gtest.h>

#include "platform/widgethost/SimulatedWorld.h"

using widgethost::OSVersion;
using widgethost::SimulatedWorld;

TEST(OSVersion, ParsesOneToThreeNumbers) {
    const std::pair<const char*, std::optional<OSVersion>> cases[] = {
        {"17", OSVersion{17, 0, 0}},     {"16.4", OSVersion{16, 4, 0}},
        {"17.0.1", OSVersion{17, 0, 1}}, {"18.10", OSVersion{18, 10, 0}},
        {"017.00", OSVersion{17, 0, 0}}, {"", std::nullopt},
        {"17.", std::nullopt},           {".4", std::nullopt},
        {"17..1", std::nullopt},         {"17.0.1.2", std::nullopt},
        {"v17", std::nullopt},           {"-17", std::nullopt},
        {"+17", std::nullopt},           {"17 ", std::nullopt},
        {" 17", std::nullopt},           {"17.0b", std::nullopt},
        {"1234567", std::nullopt},       {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(OSVersion::parse(text), expected) << '"' << text << '"';
}

TEST(OSVersion, IsAtLeastComparesPartByPart) {
    struct Case {
        OSVersion version;
        int major, minor, patch;
        bool atLeast;
    } cases[] = {
        {{17, 0, 0}, 17, 0, 0, true},   {{16, 4, 0}, 17, 0, 0, false}, {{16, 99, 99}, 17, 0, 0, false},
        {{17, 0, 1}, 17, 0, 0, true},   {{18, 0, 0}, 17, 0, 0, true},  {{17, 0, 0}, 17, 0, 1, false},
        {{17, 2, 0}, 17, 10, 0, false}, {{17, 10, 0}, 17, 2, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.version.isAtLeast(c.major, c.minor, c.patch), c.atLeast)
            << c.version.toString() << " >= " << c.major << "." << c.minor << "." << c.patch;
    }
}

TEST(OSVersion, CurrentDefaultsTo17AndFollowsTheWorld) {
    EXPECT_EQ(OSVersion::current(), (OSVersion{17, 0, 0}));
    EXPECT_TRUE(OSVersion::current().isAtLeast(17, 0));
    {
        SimulatedWorld older = SimulatedWorld::current();
        older.os = *OSVersion::parse("16.4");
        const auto installed = older.install();
        EXPECT_FALSE(OSVersion::current().isAtLeast(17, 0));
    }
    EXPECT_TRUE(OSVersion::current().isAtLeast(17, 0));
}

TEST(OSVersion, TextOmitsAZeroPatch) {
    EXPECT_EQ((OSVersion{17, 0, 0}).toString(), "17.0");
    EXPECT_EQ((OSVersion{16, 4, 0}).toString(), "16.4");
    EXPECT_EQ((OSVersion{17, 0, 1}).toString(), "17.0.1");
}
