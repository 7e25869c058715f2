#include "platform/widgethost/TimelineReloadPolicy.h"

#include <gtest/gtest.h>

#include "platform/widgethost/DateText.h"

using foundation::Date;
using widgethost::TimelineReloadPolicy;

TEST(TimelineReloadPolicy, JSONForms) {
    // 2024-03-05T15:00:00Z
    EXPECT_EQ(toJSON(TimelineReloadPolicy::after(Date::fromUnix(1709650800))),
              nlohmann::json({{"after", "2024-03-05T15:00:00+00:00"}}));
    EXPECT_EQ(toJSON(TimelineReloadPolicy::atEnd()), nlohmann::json("atEnd"));
    EXPECT_EQ(toJSON(TimelineReloadPolicy::never()), nlohmann::json("never"));
    EXPECT_EQ(toJSON(TimelineReloadPolicy{}), nlohmann::json("atEnd"));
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

TEST(DateText, FormatsWholeSecondsInUTC) {
    const std::pair<double, const char*> cases[] = {
        {0, "1970-01-01T00:00:00+00:00"},
        {1709650800, "2024-03-05T15:00:00+00:00"},
        {1709650800.999, "2024-03-05T15:00:00+00:00"},
        {1709251199, "2024-02-29T23:59:59+00:00"},
        {-0.5, "1969-12-31T23:59:59+00:00"},
        {4102444800, "2100-01-01T00:00:00+00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(widgethost::dateText(Date::fromUnix(seconds)), text) << seconds;
}
