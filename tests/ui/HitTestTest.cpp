#include "platform/ui/HitTest.h"

#include <gtest/gtest.h>

#include "platform/ui/Inspection.h"
#include "tests/ui/FakeTextMeasurer.h"
#include "tests/ui/TestData.h"

namespace ui {
namespace {

LayoutNode widget(const Element& content, Size size = {200, 100}) {
    static const testing::FakeTextMeasurer measurer;
    Environment e;
    e.size = size;
    return layoutWidget(content, e, {&testing::testAssets(), &measurer});
}

Element box(double w, double h) {
    return Element(Color::black()).frame({.width = w, .height = h});
}

struct HitCase {
    Point point;
    std::optional<std::string> expected;
};

void checkHits(const LayoutNode& root, const std::vector<HitCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(urlAt(root, c.point), c.expected) << "at (" << c.point.x << ", " << c.point.y << ")\n"
                                                    << describe(root);
    }
}

TEST(HitTest, InnermostLinkThenWidgetURL) {
    // 200 × 100: left half links "outer", and inside it a 40 × 40 box at the top left links "inner".
    const Element content =
        HStack({.spacing = 0}, {ZStack({.alignment = Alignment::topLeading},
                                       {Element(Color::white()).frame({.width = 100, .height = 100}),
                                        box(40, 40).link("widget:///inner")})
                                    .link("widget:///outer"),
                                Element(Color::white()).frame({.width = 100, .height = 100})})
            .widgetURL("widget:///whole");
    checkHits(widget(content), {
                                   {{10, 10}, "widget:///inner"},
                                   {{39.9, 39.9}, "widget:///inner"},
                                   {{40, 40}, "widget:///outer"},
                                   {{99, 50}, "widget:///outer"},
                                   {{100, 50}, "widget:///whole"},
                                   {{150, 90}, "widget:///whole"},
                                   {{-1, 50}, "widget:///whole"},
                               });
}

TEST(HitTest, LinkAreasAgreeWithTaps) {
    // An offset applied to a link's content moves its area; an offset above the link already moved
    // the link's own frame.
    const Element content = VStack({.spacing = 0}, {box(40, 40).offset(10, 0).link("widget:///moved"),
                                                    box(40, 40).link("widget:///inside").offset(0, 5)});
    const LayoutNode root = widget(content);
    const std::vector<LinkArea> areas = linkAreas(root);
    ASSERT_EQ(areas.size(), 2u) << describe(root);
    for (const LinkArea& area : areas) {
        const Point centre{area.frame.x + area.frame.width / 2, area.frame.y + area.frame.height / 2};
        EXPECT_EQ(urlAt(root, centre), area.url) << area.url << "\n" << describe(root);
    }
    EXPECT_EQ(areas[0].url, "widget:///moved");
    EXPECT_EQ(areas[0].frame.x, 80 + 10);
}

TEST(HitTest, NothingWithoutLinksOrWidgetURL) {
    const LayoutNode root = widget(box(50, 50));
    EXPECT_EQ(urlAt(root, {100, 50}), std::nullopt);
    EXPECT_EQ(widgetURL(root), std::nullopt);
}

TEST(HitTest, TheTopmostOfOverlappingLinksWins) {
    const Element content =
        ZStack({box(100, 100).link("widget:///below"), box(50, 50).link("widget:///above")});
    checkHits(widget(content),
              {{{100, 50}, "widget:///above"}, {{60, 10}, "widget:///below"}, {{5, 5}, std::nullopt}});
}

TEST(HitTest, LinksMoveWithOffsetsAndRespectClipShapes) {
    const Element content = HStack({.spacing = 0}, {box(40, 40).offset(0, -30).link("widget:///moved"),
                                                    box(60, 60).clipShape(Circle()).link("widget:///round")});
    // Widget 200 × 100: the stack is 100 × 60 centred at (50, 20); the first box is drawn 30 pt higher.
    checkHits(widget(content), {
                                   {{70, 2}, "widget:///moved"},
                                   {{70, 45}, std::nullopt},
                                   {{120, 50}, "widget:///round"},
                                   {{92, 22}, std::nullopt},  // inside the square, outside the circle
                               });
}

TEST(HitTest, AContentShapeLimitsTheLinkArea) {
    const Element card = box(80, 120)
                             .contentShape(RoundedRectangle(20))
                             .clipShape(RoundedRectangle(20))
                             .link("widget:///card1");
    const LayoutNode root = widget(card, {80, 120});
    EXPECT_EQ(urlAt(root, {40, 60}), "widget:///card1");
    EXPECT_EQ(urlAt(root, {1, 1}), std::nullopt) << "the rounded corner is not part of the card";
}

TEST(HitTest, TheOutermostWidgetURLWins) {
    const Element content = box(10, 10).widgetURL("widget:///inner").widgetURL("widget:///outer");
    EXPECT_EQ(widgetURL(widget(content)), "widget:///outer");
}

}  // namespace
}  // namespace ui
