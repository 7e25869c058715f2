/*
 * Checks the shared design tokens and the helpers that turn a view or entry into a widget URL.
 * Colour accessors are compared by address and token, deep links are built from entries and
 * payloads, and a small element is laid out in a fixed 170-point environment to see which texts
 * yield a URL. The last test checks that the widget background takes the container-background role
 * from major version 17 and the plain background role below it.
 */
#include "ReriDaRerOzuZuzeziRorovodez/views/DesignTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/views/DeepLinks.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ApiWord.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Layout.h"

namespace wotd {
namespace {

TEST(DesignTokens, SharedColorsAreCreatedOnceWithTheirTokens) {
    // Comparing addresses, not values, shows that the accessor returns one shared object on every
    // call.
    EXPECT_EQ(&SharedColors::accentSecondary(), &SharedColors::accentSecondary());
    const std::vector<std::pair<const ui::Color*, std::string>> cases = {
        {&SharedColors::accentPrimaryTint(), "accent-primary-tint"},
        {&SharedColors::accentSecondary(), "accent-secondary"},
        {&SharedColors::accentSecondary50(), "accent-secondary-50"},
        {&SharedColors::orange500(), "orange-500"},
        {&SharedColors::yellow500(), "yellow-500"},
    };
    for (const auto& [color, token] : cases) EXPECT_EQ(color->token, token);
    // White at half opacity is compared by value, not by address.
    EXPECT_EQ(PlatformColors::white50(), ui::Color::white().opacity(0.5));
    EXPECT_EQ(charterBold(23), ui::Font::custom("Charter-Bold", 23));
}

struct DiscoverLike {
    std::vector<ApiWord> words;
};

TEST(DeepLinks, AppendLemmasAsStored) {
    // An entry with no words gives the "test" suffix; with words, only the first lemma is
    // appended, as stored.
    EXPECT_EQ(discoverLink(DiscoverLike{}), "widget:///discover-test");
    DiscoverLike entry{{ApiWord{foundation::UUID::random(), "halcyon", "calm", std::nullopt, std::nullopt},
                        ApiWord{foundation::UUID::random(), "other", "x", std::nullopt, std::nullopt}}};
    EXPECT_EQ(discoverLink(entry), "widget:///discover-halcyon");
    WotDWidgetDTO payload{"compunction", "", "n.", "", "", ""};
    EXPECT_EQ(lockedWordLink(payload), "widget:///locked-compunction");
    payload.lemma = "";
    // The lemma is appended verbatim: an empty one leaves the bare prefix, and a leading space and
    // capitals are kept.
    EXPECT_EQ(lockedWordLink(payload), "widget:///locked-");
    payload.lemma = " Ad Hoc";
    EXPECT_EQ(lockedWordLink(payload), "widget:///locked- Ad Hoc");
}

// The non-zero safe-area insets and content margins let the background test show that neither one
// shrinks the background frame.
ui::Environment environment(ui::OSVersion os) {
    ui::Environment env;
    env.size = {170, 170};
    env.osVersion = os;
    env.safeAreaInsets = {10, 6, 12, 8};
    env.contentMargins = {16, 16, 16, 16};
    return env;
}

TEST(DeepLinks, UnparsableTextLeavesNoURL) {
    const ui::Element content = ui::Element(ui::Color::black()).frame({.width = 50, .height = 50});
    const auto env = environment({17, 0, 0});
    // Each text holds a space or a tab, so it does not parse; neither the widget URL nor a tap at
    // the centre (85, 85) of the 170-point widget may then yield a URL.
    for (const std::string text : {"widget:///discover-a b", "widget:///discover-tab\tx"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ui::widgetURL(ui::layoutWidget(withWidgetURL(content, text), env)), std::nullopt);
        EXPECT_EQ(ui::urlAt(ui::layoutWidget(withLink(content, text), env), {85, 85}), std::nullopt);
    }
    const std::string good = "widget:///discover-halcyon";
    EXPECT_EQ(ui::widgetURL(ui::layoutWidget(withWidgetURL(content, good), env)), good);
    EXPECT_EQ(ui::urlAt(ui::layoutWidget(withLink(content, good), env), {85, 85}), good);
}

// Depth-first pre-order search that returns the first node with the role, or null when none has
// it.
const ui::LayoutNode* findRole(const ui::LayoutNode& node, const std::string& role) {
    if (node.role == role) return &node;
    for (const auto& child : node.children)
        if (const auto* found = findRole(child, role)) return found;
    return nullptr;
}

// Widget content fills what it is offered, as every entry view's does.
TEST(WidgetBackground, FillsTheWholeWidgetOnEveryVersion) {
    const ui::Element content = ui::Element(ui::Color::black())
                                    .frame({.width = 40, .height = 40})
                                    .flexibleFrame({.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    const ui::Element background(ui::Color::white());
    for (const ui::OSVersion os :
         {ui::OSVersion{16, 4, 0}, ui::OSVersion{17, 0, 0}, ui::OSVersion{18, 1, 0}}) {
        SCOPED_TRACE(std::to_string(os.major) + "." + std::to_string(os.minor));
        const auto env = environment(os);
        const auto root = ui::layoutWidget(applyWidgetBackground(content, background, env), env);
        // Major version 17 and later expect the container-background role, older versions the
        // plain background role, and the other role must then be absent.
        const bool hosted = os.major >= 17;
        const auto* bg = findRole(root, hosted ? "containerBackground" : "background");
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->frame, (ui::Rect{0, 0, 170, 170}));
        EXPECT_EQ(findRole(root, hosted ? "background" : "containerBackground"), nullptr);
    }
}

}  // namespace
}  // namespace wotd
