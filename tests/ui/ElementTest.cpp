#include "platform/ui/Element.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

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

// The runs of a text of `content`, as made verbatim and as the argument of a localised text.
std::vector<std::string> drawnTexts(const std::string& content) {
    const Text verbatim = Text::verbatim(content);
    const Text localized = Text::localized("word %@", {content});
    return {verbatim.runs().at(0).content, std::get<std::string>(localized.runs().at(0).arguments.at(0)),
            (verbatim + Text::verbatim("!")).font(Font::system(9)).runs().at(0).content};
}

bool validUTF8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

TEST(Element, TextsLongerThanAnyWidgetShowsAreCutAtAGraphemeBoundary) {
    const std::string ellipsis = "\u2026";
    const std::size_t limit = Text::maxDrawnBytes;
    const struct {
        const char* what;
        std::string unit;  // repeated well past the limit
        std::string cutAfter;  // what the kept text must end with, before the ellipsis
    } cases[] = {
        {"ASCII", "m", "m"},
        {"two-byte letters", "\u00e9", "\u00e9"},
        {"a letter and a combining accent", "e\u0301", "e\u0301"},
        {"flags of two regional indicators", "\U0001F1E9\U0001F1EA", "\U0001F1E9\U0001F1EA"},
        {"a family emoji of joined people", "\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F467"},
        {"Devanagari with a vowel sign", "\u0915\u093F", "\u0915\u093F"},
        // One grapheme longer than the room: cut between code points rather than not at all.
        {"one endless grapheme", "a" + [] {
             std::string marks;
             for (int i = 0; i < 6000; ++i) marks += "\u0301";
             return marks;
         }(), "\u0301"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string content;
        while (content.size() < limit * 3) content += c.unit;
        for (const std::string& drawn : drawnTexts(content)) {
            EXPECT_LE(drawn.size(), limit);
            EXPECT_GT(drawn.size(), limit - 64);
            ASSERT_TRUE(drawn.ends_with(ellipsis));
            const std::string kept = drawn.substr(0, drawn.size() - ellipsis.size());
            EXPECT_TRUE(validUTF8(kept));
            EXPECT_TRUE(kept.ends_with(c.cutAfter));
            EXPECT_EQ(content.compare(0, kept.size(), kept), 0) << "the kept part is the start of the text";
        }
    }
    // Texts up to the limit are drawn whole.
    const std::string fits(limit, 'x');
    EXPECT_EQ(drawnTexts(fits), std::vector<std::string>(3, fits));
    EXPECT_EQ(Text::localized(std::string(limit * 2, 'k')).runs().at(0).content.size(), limit * 2)
        << "a key is looked up, not drawn";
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
