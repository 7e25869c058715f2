#include "platform/ui/StringsTable.h"

#include <gtest/gtest.h>

#include "platform/ui/DeviceProfile.h"
#include "tests/ui/TestData.h"

namespace ui {
namespace {

TEST(StringsTable, FormatsPrintfStyleDirectives) {
    struct Case {
        std::string format;
        std::vector<TextArgument> arguments;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"%lld", {0LL}, "0"},
        {"%lld", {-12345678901LL}, "-12345678901"},
        {"%d days", {7LL}, "7 days"},
        {"%@ - ", {std::string("halcyon")}, "halcyon - "},
        {"%2$@ before %1$@", {std::string("a"), std::string("b")}, "b before a"},
        {"%.1f%%", {12.345}, "12.3%"},
        {"%@", {42LL}, "42"},
        {"%lld", {3.9}, "3"},
        {"%lld and %lld", {1LL}, "1 and %lld"},
        {"100%", {1LL}, "100%"},
        {"%x stays", {1LL}, "%x stays"},
        {"%0$@", {std::string("a")}, "%0$@"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatLocalized(c.format, c.arguments), c.expected) << c.format;
}

TEST(StringsTable, LocaleFileOverlaysTheLanguageFile) {
    const auto directory = testing::dataDirectory() / "assets" / "strings";
    const StringsTable gb = StringsTable::load(directory, "en_GB");
    EXPECT_EQ(gb.lookup("Discovered"), "Discovered (GB)");
    EXPECT_EQ(gb.lookup("greeting %@"), "Hello, %@!");
    EXPECT_EQ(gb.lookup("not-a-string"), "not-a-string");
    const StringsTable none = StringsTable::load(directory / "missing", "en_US");
    EXPECT_EQ(none.localized("%lld", {5LL}), "5");
}

TEST(DeviceProfile, WidgetSizesPerFamily) {
    struct Case {
        std::string device;
        std::string family;
        Size size;
    };
    const Case cases[] = {
        {"phone-430x932", "systemSmall", {170, 170}}, {"phone-430x932", "systemMedium", {364, 170}},
        {"phone-430x932", "systemLarge", {364, 382}}, {"phone-430x932", "accessoryRectangular", {172, 76}},
        {"phone-390x844", "systemSmall", {158, 158}}, {"phone-390x844", "systemMedium", {338, 158}},
        {"phone-390x844", "systemLarge", {338, 354}}, {"phone-390x844", "accessoryRectangular", {160, 72}},
    };
    for (const auto& c : cases) {
        const auto device = DeviceProfile::named(c.device);
        ASSERT_TRUE(device) << c.device;
        EXPECT_EQ(device->widgetSize(c.family), c.size) << c.device << " " << c.family;
        EXPECT_EQ(device->scale, 3);
    }
    EXPECT_FALSE(DeviceProfile::named("no-such-phone"));
    EXPECT_FALSE(DeviceProfile::defaultProfile().widgetSize("systemExtraLarge"));
}

}  // namespace
}  // namespace ui
