/*
 * Tests the discover widget's entry view by laying it out for each family and reading fonts,
 * colour tokens, frames, links and the widget URL back from the tree. Each test builds an entry
 * through `entry`, which fills in the header texts and the count, and lays it out through
 * `discover` at the default device's size for the family. The count alone decides the empty state.
 * Small and medium show only the first word, while large lists every word as a link row with
 * separators. Row links percent-encode lemmas that would not parse, but the widget URL uses the
 * first lemma as stored.
 */
#include "ReriDaRerOzuZuzeziRorovodez/views/DiscoverWidgetEntryView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Inspection.h"
#include "tests/extension/views/EntryViewTestSupport.h"

namespace wotd {
namespace {

using testing::findAll;
using testing::nodesOfType;
using testing::parentOf;
using testing::textNode;
using testing::texts;
using testing::widgetEnvironment;
using widgethost::WidgetFamily;

ApiWord word(std::string lemma, std::string meaning, std::optional<std::string> partOfSpeech = "n.") {
    return ApiWord{foundation::UUID::random(), std::move(lemma), std::move(meaning), std::move(partOfSpeech),
                   std::nullopt};
}

// Shared sample words; `compunction` takes the default part of speech "n.".
const ApiWord compunction = word("compunction", "a feeling of guilt.");
const ApiWord ephemeral = word("ephemeral", "lasting a short time.", "adj.");
const ApiWord obfuscate = word("obfuscate", "make unclear.", "v.");

// The two leading fields are left default, and `count` is passed apart from the words, so tests
// can make the two disagree.
DiscoverEntry entry(std::vector<ApiWord> words, int count) {
    return DiscoverEntry{
        {}, {}, std::move(words), count, "Discovered", "Nothing here yet", "Start discovering new words"};
}

// The background colour token "WidgetBackground" is the one the background test searches for.
ui::LayoutNode discover(const DiscoverEntry& e, WidgetFamily family, ui::OSVersion os = {17, 0, 0}) {
    const ui::Environment environment = widgetEnvironment(family, os);
    return ui::layoutWidget(
        DiscoverWidgetEntryView{e, ui::Color("WidgetBackground"), family}.body(environment), environment);
}

TEST(DiscoverWidgetEntryView, HeaderAndEmptyStateSizesPerFamily) {
    struct Case {
        WidgetFamily family;
        double headerSize;
        double capsulePadding;
        double emptySize;
        double bodyBottomPadding;
        bool logo;
    };
    // Expected sizes per family, e.g. small uses a 13-point header with 5 points of side padding
    // on the count capsule, medium and large 15 and 4; only large raises the body's bottom padding
    // to 12, and only small shows no logo.
    const Case cases[] = {
        {WidgetFamily::systemSmall, 13, 5, 15, 8, false},
        {WidgetFamily::systemMedium, 15, 4, 17, 8, true},
        {WidgetFamily::systemLarge, 15, 4, 17, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(widgethost::name(c.family));
        const ui::LayoutNode root = discover(entry({}, 0), c.family);
        // The title is shown upper-cased, and a count of 0 still appears in the header.
        EXPECT_EQ(texts(root), (std::vector<std::string>{"DISCOVERED", "0", "Nothing here yet",
                                                         "Start discovering new words"}));

        const auto& title = textNode(root, "DISCOVERED").text->paragraph;
        EXPECT_EQ(title.runs[0].font, ui::Font::system(c.headerSize, ui::FontWeight::bold));
        EXPECT_EQ(title.runs[0].colorToken, "text-tretiary");
        EXPECT_EQ(title.lineLimit, 1);
        EXPECT_DOUBLE_EQ(title.minimumScaleFactor, 0.5);

        const ui::LayoutNode& count = textNode(root, "0");
        EXPECT_EQ(count.text->paragraph.runs[0].font,
                  ui::Font::system(c.headerSize, ui::FontWeight::bold, ui::FontDesign::rounded));
        EXPECT_EQ(count.text->paragraph.runs[0].colorToken, "AccentColor");
        // The count sits directly inside a padding node, whose frame must match the frame of the
        // single card-primary capsule fill behind it.
        const ui::LayoutNode* padding = parentOf(root, count);
        ASSERT_EQ(padding->type, "Padding") << ui::describe(root);
        EXPECT_EQ(padding->padding, (ui::EdgeInsets{0, c.capsulePadding, 0, c.capsulePadding}));
        const auto capsules =
            findAll(root, [](const ui::LayoutNode& n) { return n.fill && n.fill->token == "card-primary"; });
        ASSERT_EQ(capsules.size(), 1u);
        EXPECT_EQ(capsules[0]->frame, padding->frame);
        const auto clips = findAll(root, [](const ui::LayoutNode& n) { return n.clipShape.has_value(); });
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0]->clipShape->kind, ui::ShapeKind::capsule);

        const auto& infoTitle = textNode(root, "Nothing here yet").text->paragraph;
        EXPECT_EQ(infoTitle.runs[0].font, ui::Font::system(c.emptySize, ui::FontWeight::semibold));
        EXPECT_EQ(infoTitle.runs[0].colorToken, "text-secondary");
        EXPECT_EQ(infoTitle.alignment, ui::TextAlignment::center);
        const ui::LayoutNode& subtitle = textNode(root, "Start discovering new words");
        EXPECT_EQ(subtitle.text->paragraph.runs[0].font, ui::Font::system(c.emptySize));
        EXPECT_EQ(subtitle.text->paragraph.runs[0].colorToken, "AccentColor");
        // The subtitle starts 8 points below the bottom edge of the empty-state title.
        EXPECT_NEAR(subtitle.frame.y - textNode(root, "Nothing here yet").frame.maxY(), 8, 1e-6);

        // Exactly one padding node with the family's bottom inset must wrap a Group as its first
        // child.
        const auto bottoms = findAll(root, [&](const ui::LayoutNode& n) {
            return n.padding == ui::EdgeInsets{0, 0, c.bodyBottomPadding, 0} && n.type == "Padding" &&
                   n.children.at(0).type == "Group";
        });
        EXPECT_EQ(bottoms.size(), 1u) << ui::describe(root);

        const auto logos = findAll(root, [](const ui::LayoutNode& n) { return n.image.has_value(); });
        ASSERT_EQ(logos.size(), c.logo ? 1u : 0u);
        if (c.logo) {
            EXPECT_EQ(logos[0]->frame.size(), (ui::Size{24, 24}));
            // The 24-point logo ends 16 points short of the widget's trailing edge.
            EXPECT_NEAR(logos[0]->frame.maxX(), root.frame.width - 16, 1e-6);
        }
        // Header insets: 16 from the top and leading edges.
        EXPECT_NEAR(textNode(root, "DISCOVERED").frame.x, 16, 1e-6);
        EXPECT_LE(padding->frame.maxX(), root.frame.width - 16 + 1e-6);
        // With no words, the widget URL falls back to the "test" suffix.
        EXPECT_EQ(ui::widgetURL(root), "widget:///discover-test");
    }
}

TEST(DiscoverWidgetEntryView, EmptyStateGoesByTheCountWhateverTheWords) {
    // One word but a count of 0: the empty state is shown with no row links, yet the widget URL
    // still names the first word.
    const ui::LayoutNode root = discover(entry({compunction}, 0), WidgetFamily::systemLarge);
    EXPECT_EQ(texts(root), (std::vector<std::string>{"DISCOVERED", "0", "Nothing here yet",
                                                     "Start discovering new words"}));
    EXPECT_TRUE(nodesOfType(root, "Link").empty());
    EXPECT_EQ(ui::widgetURL(root), "widget:///discover-compunction");

    // A negative count is shown as it is and also leads to the empty state.
    const ui::LayoutNode negative = discover(entry({}, -3), WidgetFamily::systemSmall);
    EXPECT_EQ(texts(negative).at(1), "-3");
    EXPECT_EQ(texts(negative).at(2), "Nothing here yet");
}

TEST(DiscoverWidgetEntryView, SmallAndMediumShowTheFirstWordOnly) {
    for (WidgetFamily family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium}) {
        SCOPED_TRACE(widgethost::name(family));
        // A count of 32 is shown although only three words exist; the definition line joins the
        // part of speech and the meaning with a space.
        const ui::LayoutNode root = discover(entry({compunction, ephemeral, obfuscate}, 32), family);
        EXPECT_EQ(texts(root),
                  (std::vector<std::string>{"DISCOVERED", "32", "compunction", "n. a feeling of guilt."}));
        EXPECT_EQ(ui::widgetURL(root), "widget:///discover-compunction");
        EXPECT_TRUE(nodesOfType(root, "Link").empty());
        EXPECT_TRUE(nodesOfType(root, "Divider").empty());

        // A count above 0 with no words: an empty block, and the link of "test".
        const ui::LayoutNode none = discover(entry({}, 5), family);
        // With count 5 and no words, the word block is still laid out, with an empty title and a
        // definition line of a single space.
        EXPECT_EQ(texts(none), (std::vector<std::string>{"DISCOVERED", "5", "", " "}));
        EXPECT_EQ(ui::widgetURL(none), "widget:///discover-test");
    }
}

TEST(DiscoverWidgetEntryView, LargeRowsWithSeparatorsAfterTheFirstTwoPositions) {
    // A copy of `compunction`, equal to it including its UUID.
    const ApiWord copy = compunction;
    struct Case {
        std::string name;
        std::vector<ApiWord> words;
        std::vector<int> separatorsAfterRow;  // row indexes followed by a separator
    };
    // Separators follow the rows at positions 0 and 1, so a one-word list still gets one separator
    // with no row below it.
    const Case cases[] = {
        {"one word", {compunction}, {0}},
        {"two words", {compunction, ephemeral}, {0, 1}},
        {"three words", {compunction, ephemeral, obfuscate}, {0, 1}},
        // A repeated word is found at its first position, so its second row is followed by a separator.
        {"a repeated word", {compunction, ephemeral, copy}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ui::LayoutNode root = discover(entry(c.words, 32), WidgetFamily::systemLarge);
        const auto links = nodesOfType(root, "Link");
        // Each word becomes one Link node, in order.
        ASSERT_EQ(links.size(), c.words.size()) << ui::describe(root);
        const auto dividers = nodesOfType(root, "Divider");
        ASSERT_EQ(dividers.size(), c.separatorsAfterRow.size()) << ui::describe(root);

        for (std::size_t i = 0; i < links.size(); ++i) {
            const std::string url = "widget:///discover-" + c.words[i].lemma;
            EXPECT_EQ(links[i]->linkURL, url);
            EXPECT_EQ(texts(*links[i]).at(0), c.words[i].lemma);
            const ui::Rect f = links[i]->frame;
            // A tap at the middle of a row's frame must resolve to that row's own URL.
            EXPECT_EQ(ui::urlAt(root, {f.x + f.width / 2, f.y + f.height / 2}), url);
            if (i > 0) {
                // Rows are stacked top to bottom without overlapping.
                EXPECT_GE(f.y, links[i - 1]->frame.maxY());
            }
        }
        // Each separator lies between its row and the next one: 8 to 16 points of space, the line
        // (inset 16 on the leading edge), and 8 to 16 points again.
        for (std::size_t s = 0; s < dividers.size(); ++s) {
            const std::size_t row = static_cast<std::size_t>(c.separatorsAfterRow[s]);
            const ui::Rect line = dividers[s]->frame;
            const double above = line.y - links[row]->frame.maxY();
            EXPECT_GE(above, 8 - 1e-6);
            EXPECT_LE(above, 16 + 1e-6);
            // A separator after the last row has no row beneath it, so only the space above is
            // checked then.
            if (row + 1 < links.size()) {
                const double below = links[row + 1]->frame.y - line.maxY();
                EXPECT_GE(below, 8 - 1e-6);
                EXPECT_LE(below, 16 + 1e-6);
            }
            EXPECT_NEAR(line.x, 16, 1e-6);
            // The line runs to the widget's trailing edge.
            EXPECT_NEAR(line.maxX(), root.frame.width, 1e-6);
        }
        EXPECT_EQ(ui::widgetURL(root), "widget:///discover-compunction");
    }
}

TEST(DiscoverWidgetEntryView, AbsentPartOfSpeechLeavesASingleSpace) {
    const ui::LayoutNode root =
        discover(entry({word("gist", "the main point.", std::nullopt)}, 1), WidgetFamily::systemSmall);
    // With no part of speech, the definition line begins with a single italic space run before the
    // meaning.
    const auto& paragraph = textNode(root, " the main point.").text->paragraph;
    EXPECT_EQ(paragraph.runs.at(0).text, " ");
    EXPECT_TRUE(paragraph.runs[0].italic);
    // The small family lets the definition line run to 4 lines.
    EXPECT_EQ(paragraph.lineLimit, 4);
}

TEST(DiscoverWidgetEntryView, RowLinksKeepLemmasThatParseAndEncodeTheRest) {
    struct Case {
        std::string lemma;
        std::string link;
    };
    // Lemmas that already parse, including "/", "%" and non-ASCII letters, are kept; otherwise
    // space, "#", "?", tab and "/" are percent-encoded, e.g. "a b/c#d" becomes "a%20b%2Fc%23d",
    // and "/" is kept in "and/or".
    const Case cases[] = {
        {"halcyon", "widget:///discover-halcyon"},
        {"Ad-Hoc", "widget:///discover-Ad-Hoc"},
        {"and/or", "widget:///discover-and/or"},
        {"caf\u00e9", "widget:///discover-caf\u00e9"},
        {"100%", "widget:///discover-100%"},
        {"ad hoc", "widget:///discover-ad%20hoc"},
        {"C#", "widget:///discover-C%23"},
        {"what?", "widget:///discover-what%3F"},
        {"a b/c#d", "widget:///discover-a%20b%2Fc%23d"},
        {"tab\tx", "widget:///discover-tab%09x"},
        {"", "widget:///discover-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lemma \"" + c.lemma + "\"");
        const std::string link = discoverRowLink(c.lemma);
        EXPECT_EQ(link, c.link);
        // The link parses and names the whole lemma.
        const auto url = foundation::URL::parse(link);
        ASSERT_TRUE(url);
        // The parsed path is compared with the raw lemma, so each encoded form must decode back to
        // it, and "#" or "?" must not start a fragment or a query.
        EXPECT_EQ(url->path(), "/discover-" + c.lemma);
        EXPECT_FALSE(url->fragment());
        EXPECT_FALSE(url->query());

        // Every row stays tappable; the widget URL takes the first lemma as stored or is left out.
        const ui::LayoutNode root =
            discover(entry({word(c.lemma, "meaning"), ephemeral}, 2), WidgetFamily::systemLarge);
        const auto links = nodesOfType(root, "Link");
        ASSERT_EQ(links.size(), 2u);
        EXPECT_EQ(links[0]->linkURL, c.link);
        const std::string asStored = "widget:///discover-" + c.lemma;
        // The widget URL is the unencoded first lemma when that parses, and absent otherwise; e.g.
        // "halcyon" gives its link while "ad hoc" gives none.
        EXPECT_EQ(ui::widgetURL(root),
                  foundation::URL::parse(asStored) ? std::optional<std::string>(asStored) : std::nullopt);
    }
}

TEST(DiscoverWidgetEntryView, BackgroundFillsTheWidgetOnEveryVersion) {
    // Covers a host at major version 17 and an older one.
    for (ui::OSVersion os : {ui::OSVersion{17, 0, 0}, ui::OSVersion{16, 0, 0}}) {
        SCOPED_TRACE(os.major);
        const ui::LayoutNode root = discover(entry({compunction}, 1), WidgetFamily::systemMedium, os);
        const auto fills = findAll(
            root, [](const ui::LayoutNode& n) { return n.fill && n.fill->token == "WidgetBackground"; });
        // The handed-in background, and the colour layer of the view itself.
        ASSERT_EQ(fills.size(), 2u);
        for (const auto* fill : fills)
            EXPECT_EQ(fill->frame, (ui::Rect{0, 0, root.frame.width, root.frame.height}));
        // The background passed in comes first in tree order and takes the role for its version.
        EXPECT_EQ(fills[0]->role, os.major >= 17 ? "containerBackground" : "background");
    }
}

}  // namespace
}  // namespace wotd
