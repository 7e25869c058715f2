#include "platform/widgethost/WidgetFamily.h"

#include <gtest/gtest.h>

using widgethost::WidgetFamily;

TEST(WidgetFamily, NamesRoundTrip) {
    const std::pair<WidgetFamily, const char*> cases[] = {
        {WidgetFamily::systemSmall, "systemSmall"},
        {WidgetFamily::systemMedium, "systemMedium"},
        {WidgetFamily::systemLarge, "systemLarge"},
        {WidgetFamily::accessoryRectangular, "accessoryRectangular"},
    };
    for (const auto& [family, text] : cases) {
        EXPECT_EQ(widgethost::name(family), text);
        EXPECT_EQ(widgethost::parseWidgetFamily(text), family) << text;
    }
}

TEST(WidgetFamily, ParseRejectsAnythingButTheExactName) {
    for (const char* text : {"", "small", "SystemSmall", "systemsmall", " systemSmall", "systemSmall ",
                             "accessoryCircular", "systemExtraLarge"}) {
        EXPECT_EQ(widgethost::parseWidgetFamily(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(WidgetFamily, OnlyRectangularIsALockScreenFamily) {
    EXPECT_TRUE(widgethost::isAccessoryFamily(WidgetFamily::accessoryRectangular));
    EXPECT_FALSE(widgethost::isAccessoryFamily(WidgetFamily::systemSmall));
    EXPECT_FALSE(widgethost::isAccessoryFamily(WidgetFamily::systemMedium));
    EXPECT_FALSE(widgethost::isAccessoryFamily(WidgetFamily::systemLarge));
}
