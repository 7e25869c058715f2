#include "platform/ui/Element.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(Element, CopiesShareTheirNode) {
    Element a = VStack({Text::verbatim("a"), Spacer()});
    Element b = a;
    EXPECT_EQ(&a.node(), &b.node());
    Element c = a.padding(4);
    EXPECT_EQ(&c.node().children.at(0).node(), &a.node());
    EXPECT_NE(c.as<node::Padding>(), nullptr);
    EXPECT_EQ(a.as<node::Padding>(), nullptr);
}

TEST(Element, TextModifiersFillOnlyRunsWithoutTheAttribute) {
    Text t = (Text::verbatim("n. ").italic().foregroundColor(Color("dict-pos")) + Text::verbatim("meaning"))
                 .foregroundColor(Color("text-primary"))
                 .font(Font::system(15));
    ASSERT_EQ(t.runs().size(), 2u);
    EXPECT_EQ(t.runs()[0].color, Color("dict-pos"));
    EXPECT_EQ(t.runs()[1].color, Color("text-primary"));
    EXPECT_EQ(t.runs()[0].italic, true);
    EXPECT_FALSE(t.runs()[1].italic.has_value());
    EXPECT_EQ(t.runs()[1].font, Font::system(15));
}

TEST(Element, ConsecutiveStyleModifiersCollapseAndTheInnerOneWins) {
    Element e = Text::verbatim("x").lineLimit(1).lineLimit(3).minimumScaleFactor(0.5);
    const auto* style = e.as<node::Style>();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->style.lineLimit, 1);
    EXPECT_EQ(style->style.minimumScaleFactor, 0.5);
    EXPECT_NE(e.node().children.at(0).as<node::Text>(), nullptr);
}

TEST(Element, PaddingOnNamedEdges) {
    struct Case {
        Edges edges;
        EdgeInsets expected;
    };
    const Case cases[] = {
        {Edges::all, {5, 5, 5, 5}},      {Edges::horizontal, {0, 5, 0, 5}},
        {Edges::vertical, {5, 0, 5, 0}}, {Edges::top, {5, 0, 0, 0}},
        {Edges::bottom, {0, 0, 5, 0}},   {Edges::top | Edges::leading | Edges::trailing, {5, 5, 0, 5}},
    };
    for (const auto& c : cases) {
        Element e = Spacer().padding(c.edges, 5);
        EXPECT_EQ(e.as<node::Padding>()->insets, c.expected) << "edges " << static_cast<int>(c.edges);
    }
}

}  // namespace
}  // namespace ui
