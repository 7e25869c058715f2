#include "platform/widgethost/TimelineReloadPolicy.h"

#include <gtest/gtest.h>

#include "FakeWidget.h"

using foundation::Date;
using widgethost::TimelineReloadPolicy;

TEST(TimelineReloadPolicy, JSONForms) {
    const fake::DeviceZone zone("GMT");
    // 2024-03-05T15:00:00Z
    EXPECT_EQ(toJSON(TimelineReloadPolicy::after(Date::fromUnix(1709650800))),
              nlohmann::ordered_json({{"after", "2024-03-05T15:00:00+00:00"}}));
    EXPECT_EQ(toJSON(TimelineReloadPolicy::atEnd()), nlohmann::ordered_json("atEnd"));
    EXPECT_EQ(toJSON(TimelineReloadPolicy::never()), nlohmann::ordered_json("never"));
    EXPECT_EQ(toJSON(TimelineReloadPolicy{}), nlohmann::ordered_json("atEnd"));
}

TEST(TimelineReloadPolicy, AfterDateIsWrittenInTheDeviceZone) {
    const std::tuple<const char*, double, const char*> cases[] = {
        {"Europe/Berlin", 1709650800, "2024-03-05T16:00:00+01:00"},
        {"Europe/Berlin", 1719849600, "2024-07-01T18:00:00+02:00"},  // 2024-07-01T16:00:00Z
        {"Asia/Kolkata", 1709650800, "2024-03-05T20:30:00+05:30"},
        {"America/New_York", 1709650800, "2024-03-05T10:00:00-05:00"},
    };
    for (const auto& [identifier, seconds, text] : cases) {
        const fake::DeviceZone zone(identifier);
        EXPECT_EQ(toJSON(TimelineReloadPolicy::after(Date::fromUnix(seconds))),
                  nlohmann::ordered_json({{"after", text}}))
            << identifier << " " << seconds;
    }
}

TEST(TimelineReloadPolicy, EqualityComparesTheDateOnlyForAfter) {
    EXPECT_EQ(TimelineReloadPolicy::after(Date::fromUnix(10)),
              TimelineReloadPolicy::after(Date::fromUnix(10)));
    EXPECT_NE(TimelineReloadPolicy::after(Date::fromUnix(10)),
              TimelineReloadPolicy::after(Date::fromUnix(11)));
    EXPECT_NE(TimelineReloadPolicy::after(Date::fromUnix(0)), TimelineReloadPolicy::atEnd());
    EXPECT_EQ((TimelineReloadPolicy{TimelineReloadPolicy::Kind::never, Date::fromUnix(5)}),
              TimelineReloadPolicy::never());
}
