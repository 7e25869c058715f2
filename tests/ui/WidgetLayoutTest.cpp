// The widget root: container background, content margins, safe area, colour scheme, missing assets.

#include <gtest/gtest.h>

#include "platform/ui/Assets.h"
#include "platform/ui/Inspection.h"
#include "platform/ui/Layout.h"
#include "tests/ui/FakeTextMeasurer.h"
#include "tests/ui/TestData.h"

namespace ui {
namespace {

LayoutNode widget(const Element& content, Environment environment) {
    static const testing::FakeTextMeasurer measurer;
    return layoutWidget(content, environment, {&testing::testAssets(), &measurer});
}

Environment smallWidget(OSVersion os) {
    Environment e;
    e.size = {170, 170};
    e.osVersion = os;
    return e;
}

const LayoutNode* findRole(const LayoutNode& n, const std::string& role) {
    if (n.role == role) return &n;
    for (const auto& c : n.children) {
        if (const auto* found = findRole(c, role)) return found;
    }
    return nullptr;
}

const LayoutNode* findType(const LayoutNode& n, const std::string& type) {
    if (n.type == type) return &n;
    for (const auto& c : n.children) {
        if (const auto* found = findType(c, type)) return found;
    }
    return nullptr;
}

const Element smallContent = Element(Color("accent")).frame({.width = 40, .height = 40});

TEST(WidgetLayout, FromOS17TheContainerBackgroundFillsTheWidgetUnderEverything) {
    Environment e = smallWidget({17, 0, 0});
    e.contentMargins = {16, 16, 16, 16};
    const LayoutNode root =
        widget(Element(Color("ink")).containerBackground(Element(Color("background"))), e);
    ASSERT_EQ(root.children.size(), 2u) << describe(root);
    const LayoutNode& background = root.children[0];
    EXPECT_EQ(background.role, "containerBackground");
    EXPECT_EQ(background.frame, (Rect{0, 0, 170, 170}));
    EXPECT_EQ(background.fill->token, "background");
    // The content sits inside the margins.
    EXPECT_EQ(root.children[1].frame, (Rect{16, 16, 138, 138}));
}

TEST(WidgetLayout, BeforeOS17TheContainerBackgroundIsAPlainBackgroundOfTheContent) {
    const Environment e = smallWidget({16, 4, 0});
    const LayoutNode root = widget(smallContent.containerBackground(Element(Color("background"))), e);
    ASSERT_EQ(root.children.size(), 1u) << describe(root);
    const LayoutNode* background = findRole(root, "background");
    ASSERT_NE(background, nullptr) << describe(root);
    EXPECT_EQ(background->frame, (Rect{65, 65, 40, 40})) << "behind the content only";
    EXPECT_EQ(findRole(root, "containerBackground"), nullptr);
}

TEST(WidgetLayout, ABackgroundIgnoringTheSafeAreaReachesTheWidgetEdges) {
    Environment e = smallWidget({16, 0, 0});
    e.safeAreaInsets = {10, 12, 10, 12};
    const Element content = Element(Color("ink"))
                                .flexibleFrame({.maxWidth = infinity, .maxHeight = infinity})
                                .background(Element(Color("background")))
                                .ignoresSafeArea();
    const LayoutNode root = widget(content, e);
    const LayoutNode* background = findRole(root, "background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->frame, (Rect{0, 0, 170, 170})) << describe(root);

    // Without ignoresSafeArea the same content stays inside the safe area.
    const LayoutNode inside = widget(Element(Color("ink"))
                                         .flexibleFrame({.maxWidth = infinity, .maxHeight = infinity})
                                         .background(Element(Color("background"))),
                                     e);
    EXPECT_EQ(findRole(inside, "background")->frame, (Rect{12, 10, 146, 150})) << describe(inside);

    // A background that ignores the safe area itself reaches the edges it touches.
    const LayoutNode own = widget(
        Element(Color("ink"))
            .flexibleFrame({.maxWidth = infinity, .maxHeight = 30, .alignment = Alignment::top})
            .background(Element(Color("background")), BackgroundOptions{.ignoresSafeAreaEdges = Edges::all}),
        e);
    EXPECT_EQ(findRole(own, "background")->frame, (Rect{0, 70, 170, 30})) << describe(own);
}

TEST(WidgetLayout, APreferredColourSchemeAppliesToTheWholeWidget) {
    Environment e = smallWidget({17, 0, 0});
    e.colorScheme = ColorScheme::dark;
    const Element content = Text::verbatim("x")
                                .foregroundColor(Color("ink"))
                                .containerBackground(Element(Color("background")))
                                .preferredColorScheme(ColorScheme::light);
    const auto j = toJson(widget(content, e));
    EXPECT_EQ(j["colorScheme"], "light");
    EXPECT_EQ(j["children"][0]["color"]["rgba"], "#FBF6EFFF") << j.dump(2);
    const LayoutNode root = widget(content, e);
    EXPECT_EQ(findType(root, "Text")->text->paragraph.runs[0].color,
              (Rgba{0x2A / 255.0, 0x21 / 255.0, 0x1B / 255.0, 1}));

    // Without the preference the environment's dark scheme is used.
    const auto dark = toJson(widget(Element(Color("background")), e));
    EXPECT_EQ(dark["colorScheme"], "dark");
    EXPECT_EQ(dark["children"][0]["color"]["rgba"], "#1F1A16FF");
}

TEST(WidgetLayout, ColoursResolveThroughTheCatalogue) {
    struct Case {
        Color color;
        ColorScheme scheme;
        std::string rgba;
        bool missing;
    };
    const Case cases[] = {
        {Color("accent"), ColorScheme::light, "#F07A2AFF", false},
        {Color("accent"), ColorScheme::dark, "#FF9E66FF", false},
        {Color("accent").opacity(0.5), ColorScheme::light, "#F07A2A80", false},
        {Color::white().opacity(0.5), ColorScheme::light, "#FFFFFF80", false},
        {Color::clear(), ColorScheme::dark, "#00000000", false},
        {Color("no-such-token"), ColorScheme::light, "#FF00FFFF", true},
        {Color("bad-value"), ColorScheme::light, "#FF00FFFF", true},
        {Color("only-light"), ColorScheme::light, "#FF00FFFF", true},
    };
    for (const auto& c : cases) {
        Environment e = smallWidget({17, 0, 0});
        e.colorScheme = c.scheme;
        const auto j = toJson(widget(Element(c.color), e));
        const auto& color = j["children"][0]["color"];
        EXPECT_EQ(color["rgba"], c.rgba) << j.dump(2);
        EXPECT_EQ(color.contains("missing"), c.missing) << j.dump(2);
        if (c.missing) {
            EXPECT_EQ(j["children"][0]["notes"][0], "missing colour token \"" + *c.color.token + "\"");
        }
    }
}

TEST(WidgetLayout, AMissingImageIsNotedAndDrawnAsAPlaceholder) {
    const auto j = toJson(widget(Image("no-such-image").resizable().frame({.width = 20, .height = 20}),
                                 smallWidget({17, 0, 0})));
    const auto& image = j["children"][0]["children"][0];
    EXPECT_EQ(image["image"]["missing"], true) << j.dump(2);
    EXPECT_EQ(image["notes"][0], "missing image \"no-such-image\"");
    for (const char* unsafe : {"../colors", "images/disc", ".hidden", ""}) {
        const LayoutNode root = widget(Image(unsafe), smallWidget({17, 0, 0}));
        EXPECT_TRUE(findType(root, "Image")->image->missing) << unsafe;
    }
}

}  // namespace
}  // namespace ui
