#include "platform/ui/Layout.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/Assets.h"
#include "platform/ui/Inspection.h"
#include "tests/ui/FakeTextMeasurer.h"
#include "tests/ui/TestData.h"

namespace ui {

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << '(' << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ')';
}

namespace {

using testing::testAssets;

LayoutNode run(const Element& element, Size bounds, Environment environment = {}) {
    static const testing::FakeTextMeasurer measurer;
    return layout(element, {0, 0, bounds.width, bounds.height}, environment, {&testAssets(), &measurer});
}

void collectLeaves(const LayoutNode& n, std::vector<Rect>& out) {
    if (n.children.empty()) out.push_back(n.frame);
    for (const auto& c : n.children) collectLeaves(c, out);
}

std::vector<Rect> leaves(const LayoutNode& n) {
    std::vector<Rect> out;
    collectLeaves(n, out);
    return out;
}

bool near(const Rect& a, const Rect& b) {
    auto eq = [](double x, double y) { return std::abs(x - y) < 1e-6; };
    return eq(a.x, b.x) && eq(a.y, b.y) && eq(a.width, b.width) && eq(a.height, b.height);
}

// A black box of a fixed size.
Element box(double w, double h) {
    return Element(Color::black()).frame({.width = w, .height = h});
}
Element fill() {
    return Element(Color::black());
}

struct LayoutCase {
    const char* name;
    Element element;
    Size bounds;
    Size expectedSize;
    std::vector<Rect> expectedLeaves;  // in painting order
};

void checkCases(const std::vector<LayoutCase>& cases) {
    for (const auto& c : cases) {
        const LayoutNode n = run(c.element, c.bounds);
        const std::vector<Rect> got = leaves(n);
        std::ostringstream context;
        context << c.name << "\n" << describe(n);
        EXPECT_TRUE(near(n.frame, {0, 0, c.expectedSize.width, c.expectedSize.height}))
            << context.str() << "size " << n.frame;
        ASSERT_EQ(got.size(), c.expectedLeaves.size()) << context.str();
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(near(got[i], c.expectedLeaves[i]))
                << context.str() << "leaf " << i << ": got " << got[i] << ", want " << c.expectedLeaves[i];
        }
    }
}

TEST(Layout, StacksDistributeSpace) {
    checkCases({
        {"vstack stacks fixed children, centred",
         VStack({.spacing = 0}, {box(20, 10), box(40, 30)}),
         {100, 100},
         {40, 40},
         {{10, 0, 20, 10}, {0, 10, 40, 30}}},
        {"default spacing is 8",
         HStack({box(10, 10), box(10, 20)}),
         {100, 100},
         {28, 20},
         {{0, 5, 10, 10}, {18, 0, 10, 20}}},
        {"spacer takes what fixed children leave",
         HStack({.spacing = 0}, {box(20, 10), Spacer(), box(30, 10)}),
         {100, 50},
         {100, 10},
         {{0, 0, 20, 10}, {20, 5, 50, 0}, {70, 0, 30, 10}}},
        {"two spacers share the free space",
         HStack({.spacing = 0}, {Spacer(), box(20, 10), Spacer()}),
         {100, 50},
         {100, 10},
         {{0, 5, 40, 0}, {40, 0, 20, 10}, {60, 5, 40, 0}}},
        {"a spacer keeps its minimum length even when the stack overflows",
         HStack({.spacing = 0}, {box(95, 10), Spacer(10)}),
         {100, 50},
         {105, 10},
         {{0, 0, 95, 10}, {95, 5, 10, 0}}},
        {"vertical spacer with default minimum between fixed children",
         VStack({.spacing = 0}, {box(10, 45), Spacer(), box(10, 45)}),
         {20, 95},
         {10, 98},
         {{0, 0, 10, 45}, {5, 45, 0, 8}, {0, 53, 10, 45}}},
        {"content beside a spacer gets what it needs before the spacer fills the rest",
         VStack({.spacing = 0}, {fill().flexibleFrame({.maxHeight = 80}), Spacer()}),
         {10, 100},
         {10, 100},
         {{0, 0, 10, 80}, {5, 80, 0, 20}}},
        {"content beside a spacer leaves the spacer its minimum length",
         VStack({.spacing = 0}, {fill(), Spacer(), box(10, 10)}),
         {10, 100},
         {10, 100},
         {{0, 0, 10, 82}, {5, 82, 0, 8}, {0, 90, 10, 10}}},
        {"the least flexible child is sized first",
         HStack({.spacing = 0}, {fill(), box(60, 10)}),
         {100, 10},
         {100, 10},
         {{0, 0, 40, 10}, {40, 0, 60, 10}}},
        {"equally flexible children split evenly",
         HStack({.spacing = 4}, {fill(), fill()}),
         {100, 20},
         {100, 20},
         {{0, 0, 48, 20}, {52, 0, 48, 20}}},
        {"vstack alignment trailing",
         VStack({.alignment = HorizontalAlignment::trailing, .spacing = 0}, {box(20, 10), box(50, 10)}),
         {100, 100},
         {50, 20},
         {{30, 0, 20, 10}, {0, 10, 50, 10}}},
        {"hstack alignment bottom",
         HStack({.alignment = VerticalAlignment::bottom, .spacing = 0}, {box(10, 10), box(10, 30)}),
         {100, 100},
         {20, 30},
         {{0, 20, 10, 10}, {10, 0, 10, 30}}},
        {"zstack alignment top trailing",
         ZStack({.alignment = Alignment::topTrailing}, {box(50, 50), box(20, 20)}),
         {100, 100},
         {50, 50},
         {{0, 0, 50, 50}, {30, 0, 20, 20}}},
        {"a bare group's children join the stack",
         VStack({.spacing = 0}, {Group({box(10, 10), box(10, 10)}), box(10, 10)}),
         {100, 100},
         {10, 30},
         {{0, 0, 10, 10}, {0, 10, 10, 10}, {0, 20, 10, 10}}},
        {"an empty view takes neither space nor spacing",
         HStack({box(10, 10), EmptyView(), box(10, 10)}),
         {100, 100},
         {28, 10},
         {{0, 0, 10, 10}, {18, 0, 10, 10}}},
        {"a divider spans the vertical stack",
         VStack({.spacing = 0}, {box(50, 10), Divider()}),
         {100, 100},
         {100, 10 + 1.0 / 3},
         {{25, 0, 50, 10}, {0, 10, 100, 1.0 / 3}}},
    });
}

TEST(Layout, FramesPaddingAlignmentAndOffsets) {
    const double inf = infinity;
    checkCases({
        {"fixed frame aligns its child",
         box(10, 10).frame({.width = 40, .height = 40, .alignment = Alignment::bottomTrailing}),
         {100, 100},
         {40, 40},
         {{30, 30, 10, 10}}},
        {"fixed frame with one dimension takes the child's other",
         box(10, 10).frame({.width = 40}),
         {100, 100},
         {40, 10},
         {{15, 0, 10, 10}}},
        {"flexible frame max width infinity fills the width, aligned leading",
         box(20, 10).flexibleFrame({.maxWidth = inf, .alignment = Alignment::leading}),
         {100, 50},
         {100, 10},
         {{0, 0, 20, 10}}},
        {"flexible frame infinite both ways, bottom trailing",
         box(20, 10).flexibleFrame(
             {.maxWidth = inf, .maxHeight = inf, .alignment = Alignment::bottomTrailing}),
         {100, 50},
         {100, 50},
         {{80, 40, 20, 10}}},
        {"flexible frame max width caps a flexible child",
         fill().flexibleFrame({.maxWidth = 50}),
         {100, 20},
         {50, 20},
         {{0, 0, 50, 20}}},
        {"flexible frame min width grows past a small child",
         box(20, 10).flexibleFrame({.minWidth = 60}),
         {100, 20},
         {60, 10},
         {{20, 0, 20, 10}}},
        {"flexible frame min 0 max infinity, top leading",
         box(20, 10).flexibleFrame({.minWidth = 0,
                                    .maxWidth = inf,
                                    .minHeight = 0,
                                    .maxHeight = inf,
                                    .alignment = Alignment::topLeading}),
         {100, 50},
         {100, 50},
         {{0, 0, 20, 10}}},
        {"flexible frame proposes a fraction: max width 28% of 100",
         fill().flexibleFrame({.maxWidth = 28, .alignment = Alignment::topLeading}),
         {100, 50},
         {28, 50},
         {{0, 0, 28, 50}}},
        {"padding on all edges", fill().padding(10), {100, 50}, {100, 50}, {{10, 10, 80, 30}}},
        {"padding on named edges",
         fill().padding(Edges::top | Edges::leading, 5),
         {100, 50},
         {100, 50},
         {{5, 5, 95, 45}}},
        {"padding horizontal then vertical",
         box(10, 10).padding(Edges::horizontal, 16).padding(Edges::vertical, 14),
         {100, 100},
         {42, 38},
         {{16, 14, 10, 10}}},
        {"negative padding lets the child reach past the frame",
         fill().padding(-10),
         {100, 50},
         {100, 50},
         {{-10, -10, 120, 70}}},
        {"an offset moves the child after layout",
         VStack({.spacing = 0}, {box(10, 10).offset(5, -2), box(10, 10)}),
         {100, 100},
         {10, 20},
         {{5, -2, 10, 10}, {0, 10, 10, 10}}},
        {"background is proposed the child's size and drawn first",
         box(30, 10).background(fill()),
         {100, 100},
         {30, 10},
         {{0, 0, 30, 10}, {0, 0, 30, 10}}},
        {"overlay aligned top leading",
         box(30, 30).overlay(box(10, 10), Alignment::topLeading),
         {100, 100},
         {30, 30},
         {{0, 0, 30, 30}, {0, 0, 10, 10}}},
        {"geometry reader takes the space and builds for it",
         GeometryReader([](Size s) { return box(s.width / 2, s.height / 4); }),
         {100, 40},
         {100, 40},
         {{0, 0, 50, 10}}},
        {"resizable image fitted keeps its aspect ratio",
         Image("bar").resizable().scaledToFit().frame({.width = 100, .height = 20}),
         {100, 100},
         {100, 20},
         {{30, 0, 40, 20}}},
        {"resizable image filled covers the frame and overflows it",
         Image("bar").resizable().scaledToFill().frame({.width = 30, .height = 30}),
         {100, 100},
         {30, 30},
         {{-15, 0, 60, 30}}},
        {"resizable image without aspect ratio is stretched",
         Image("bar").resizable().frame({.width = 30, .height = 30}),
         {100, 100},
         {30, 30},
         {{0, 0, 30, 30}}},
        {"a plain image keeps its own size",
         Image("disc").frame({.width = 100, .height = 100}),
         {100, 100},
         {100, 100},
         {{38, 38, 24, 24}}},
        {"an image with only a view box takes the view box size",
         Image("mark"),
         {100, 100},
         {24, 24},
         {{0, 0, 24, 24}}},
    });
}

struct TextTableCase {
    const char* name;
    Element element;  // a text, possibly with style modifiers, placed at its own size
    ProposedSize proposal;
    Size expectedSize;
    double expectedScale;
    bool expectedTruncated;
    int expectedLines;
};

const LayoutNode* findText(const LayoutNode& n) {
    if (n.text) return &n;
    for (const auto& c : n.children) {
        if (const auto* found = findText(c)) return found;
    }
    return nullptr;
}

// The fake measurer: 10 pt text has 5 pt characters and 12 pt lines.
TEST(Layout, TextWrapsTruncatesAndShrinks) {
    const Font ten = Font::system(10);
    auto text = [&](const char* s) { return Text::verbatim(s).font(ten); };
    const std::vector<TextTableCase> cases = {
        {"one line at its ideal width", text("hello world"), {}, {55, 12}, 1, false, 1},
        {"wraps at the proposed width", text("hello world"), {30, std::nullopt}, {25, 24}, 1, false, 2},
        {"line limit cuts the third line",
         text("aa bb cc dd ee").lineLimit(2),
         {25, std::nullopt},
         {25, 24},
         1,
         true,
         2},
        {"line spacing goes between lines",
         text("hello world").lineSpacing(4),
         {30, std::nullopt},
         {25, 28},
         1,
         false,
         2},
        {"shrinks to fit one line",
         text("abcdefghij").lineLimit(1).minimumScaleFactor(0.5),
         {40, std::nullopt},
         {40, 9.6},
         0.8,
         false,
         1},
        {"shrinks only to its minimum, then truncates",
         text("abcdefghij").lineLimit(1).minimumScaleFactor(0.5),
         {20, std::nullopt},
         {20, 6},
         0.5,
         true,
         1},
        {"without a minimum scale factor it truncates at once",
         text("abcdefghij").lineLimit(1),
         {40, std::nullopt},
         {40, 12},
         1,
         true,
         1},
        {"shrinks to fit the line limit when wrapped",
         text("aaaa bbbb cccc").lineLimit(2).minimumScaleFactor(0.5),
         {40, std::nullopt},
         {40, 24.0 * 40 / 45},
         40.0 / 45,
         false,
         2},
        {"a proposed height keeps only the lines that fit", text("aa bb cc"), {10, 13}, {10, 12}, 1, true, 1},
        {"a text that fits needs no shrinking",
         text("abc").minimumScaleFactor(0.1),
         {100, 100},
         {15, 12},
         1,
         false,
         1},
    };
    for (const auto& c : cases) {
        static const testing::FakeTextMeasurer measurer;
        const Environment environment;
        const Size size = sizeThatFits(c.element, c.proposal, environment, {&testAssets(), &measurer});
        const LayoutNode n =
            run(c.element, {c.proposal.width.value_or(1000), c.proposal.height.value_or(1000)});
        const LayoutNode* placed = findText(n);
        ASSERT_NE(placed, nullptr) << c.name;
        const TextMeasurement& m = placed->text->measurement;
        EXPECT_NEAR(size.width, c.expectedSize.width, 1e-6) << c.name;
        EXPECT_NEAR(size.height, c.expectedSize.height, 1e-6) << c.name;
        if (!c.proposal.width) continue;  // the placed text was proposed 1000 pt
        EXPECT_NEAR(m.scale, c.expectedScale, 1e-6) << c.name;
        EXPECT_EQ(m.truncated, c.expectedTruncated) << c.name;
        EXPECT_EQ(m.lineCount, c.expectedLines) << c.name;
    }
}

TEST(Layout, TextInsideStacksWithSiblings) {
    // A badge-like row: fixed image, then a text that must share the rest of 100 pt.
    const Element row =
        HStack({.spacing = 10}, {box(40, 10), Text::verbatim("aa bb cc dd").font(Font::system(10))});
    const LayoutNode n = run(row, {100, 100});
    const auto got = leaves(n);
    ASSERT_EQ(got.size(), 2u) << describe(n);
    // 50 pt left: "aa bb cc" (40 pt) on the first line, "dd" on the second.
    EXPECT_TRUE(near(got[1], {50, 0, 40, 24})) << describe(n);
    EXPECT_TRUE(near(got[0], {0, 7, 40, 10})) << describe(n);
}

TEST(Layout, TextStyleIsInheritedAndRunsKeepTheirOwn) {
    const Element e =
        VStack({(Text::verbatim("pos ").italic().foregroundColor(Color("accent")) + Text::verbatim("def"))
                    .foregroundColor(Color("ink"))})
            .font(Font::system(18))
            .lineLimit(5)
            .lineSpacing(3)
            .multilineTextAlignment(TextAlignment::center)
            .textCase(TextCase::uppercase);
    const LayoutNode n = run(e, {200, 200});
    const auto j = toJson(n);
    const auto& text = j["children"][0]["children"][0];
    ASSERT_EQ(text["type"], "Text") << j.dump(2);
    EXPECT_EQ(text["text"], "POS DEF");
    EXPECT_EQ(text["runs"][0]["color"]["token"], "accent");
    EXPECT_EQ(text["runs"][0]["italic"], true);
    EXPECT_EQ(text["runs"][1]["color"]["token"], "ink");
    EXPECT_EQ(text["runs"][1]["font"]["size"], 18);
    EXPECT_EQ(text["lineLimit"], 5);
    EXPECT_EQ(text["lineSpacing"], 3);
    EXPECT_EQ(text["alignment"], "center");
}

TEST(Layout, FontWeightOverridesTheInheritedWeight) {
    const Element e =
        Text::verbatim("lemma").font(Font::system(20, FontWeight::semibold)).fontWeight(FontWeight::bold);
    const LayoutNode n = run(e, {200, 200});
    const auto j = toJson(n);
    EXPECT_EQ(j["runs"][0]["font"]["weight"], "bold") << j.dump(2);
}

TEST(Layout, LocalisedTextsAreLookedUpAndFormatted) {
    struct Case {
        Text text;
        std::string locale;
        std::string expected;
    };
    const Case cases[] = {
        {Text::localized("%lld", {42LL}), "en_US", "42"},
        {Text::localized("greeting %@", {std::string("Ada")}), "en_US", "Hello, Ada!"},
        {Text::localized("Discovered"), "en_US", "Discovered"},
        {Text::localized("Discovered"), "en_GB", "Discovered (GB)"},
        {Text::localized("no such key"), "en_US", "no such key"},
        {Text::localized("100%"), "en_US", "100%"},
        {Text::localized("halcyon - "), "fr_FR", "halcyon - "},
    };
    for (const auto& c : cases) {
        Environment environment;
        environment.locale = c.locale;
        const LayoutNode n = run(c.text, {300, 100}, environment);
        ASSERT_TRUE(n.text.has_value());
        std::string text;
        for (const auto& r : n.text->paragraph.runs) text += r.text;
        EXPECT_EQ(text, c.expected) << c.text.runs()[0].content << " in " << c.locale;
    }
}

TEST(Layout, UpperCaseFollowsTheLocale) {
    struct Case {
        std::string locale;
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"en_US", "discovered", "DISCOVERED"},
        {"tr_TR", "istanbul", "\xC4\xB0STANBUL"},  // dotted capital I
        {"de_DE",
         "stra\xC3\x9F"
         "e",
         "STRASSE"},
    };
    for (const auto& c : cases) {
        Environment environment;
        environment.locale = c.locale;
        const LayoutNode n =
            run(Text::verbatim(c.input).textCase(TextCase::uppercase), {300, 100}, environment);
        EXPECT_EQ(n.children.at(0).text->paragraph.runs.at(0).text, c.expected) << c.locale << " " << c.input;
    }
}

}  // namespace
}  // namespace ui
