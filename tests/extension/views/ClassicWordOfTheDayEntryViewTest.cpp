/*
 * Tests the classic word-of-the-day widget view and the word information blocks it is built from.
 * Each widget test builds the view for one family and OS version, lays it out in that family's
 * widget environment, and inspects the tree: text runs, fonts, color tokens, frames, the logo,
 * link areas and the background fill. The block tests lay the word information views out alone in
 * a tall frame, to check line limits, shrinking and spacing without the widget's size in the way.
 */
#include "ReriDaRerOzuZuzeziRorovodez/views/ClassicWordOfTheDayEntryView.h"

#include <gtest/gtest.h>

#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/views/WordInfoView.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Inspection.h"
#include "tests/extension/views/EntryViewTestSupport.h"

namespace wotd {
namespace {

using testing::findAll;
using testing::imageNames;
using testing::nodesOfType;
using testing::parentOf;
using testing::textNode;
using testing::texts;
using testing::widgetEnvironment;
using widgethost::WidgetFamily;

// The last field is the example line. Clearing vibe on a copy removes it.
const WotDWidgetDTO halcyon{
    "halcyon", "", "adj.", "calm and peaceful.", "20240501", "The halcyon days of summer."};

// Defaults to OS 17.0.0. The entry's first two parts are left empty, and only the word matters
// here.
ui::LayoutNode classic(const WotDWidgetDTO& word, WidgetFamily family, ui::OSVersion os = {17, 0, 0}) {
    const ui::Environment environment = widgetEnvironment(family, os);
    return ui::layoutWidget(
        ClassicWordOfTheDayEntryView{ClassicEntry{{}, {}, word}, family}.body(environment), environment);
}

TEST(ClassicWordOfTheDayEntryView, SizesLogoAndExampleLinePerFamily) {
    struct Case {
        WidgetFamily family;
        double lemmaSize;
        double lemmaRowHeight;
        double definitionSize;
        double spacing;
        double lineSpacing;
        bool logo;
        bool exampleLine;
    };
    // Small uses smaller type and tighter spacing and has no logo. Medium and large share their
    // metrics, and only large draws the example line.
    const Case cases[] = {
        {WidgetFamily::systemSmall, 23, 28, 15, 2, 2, false, false},
        {WidgetFamily::systemMedium, 28, 34, 18, 4, 3, true, false},
        {WidgetFamily::systemLarge, 28, 34, 18, 4, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(widgethost::name(c.family));
        const ui::LayoutNode root = classic(halcyon, c.family);

        const ui::LayoutNode& lemma = textNode(root, "halcyon");
        ASSERT_TRUE(lemma.text);
        const auto& lemmaRun = lemma.text->paragraph.runs.at(0);
        EXPECT_EQ(lemmaRun.font, ui::Font::custom("Charter-Bold", c.lemmaSize));
        EXPECT_EQ(lemmaRun.colorToken, "text-primary");
        EXPECT_DOUBLE_EQ(lemmaRun.tracking, -0.4);
        EXPECT_EQ(lemma.text->paragraph.lineLimit, 1);
        EXPECT_DOUBLE_EQ(lemma.text->paragraph.minimumScaleFactor, 0.1);

        // The lemma row is the fixed frame around the lemma's horizontal stack.
        const ui::LayoutNode* row = parentOf(root, *parentOf(root, *parentOf(root, lemma)));
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->type, "Frame") << ui::describe(root);
        EXPECT_DOUBLE_EQ(row->frame.height, c.lemmaRowHeight);

        // Part of speech and meaning share one paragraph as two runs. The first is "adj. " in
        // italic with the dict-pos color; the second is the plain meaning.
        const ui::LayoutNode& definition = textNode(root, "adj. calm and peaceful.");
        ASSERT_TRUE(definition.text);
        const auto& paragraph = definition.text->paragraph;
        ASSERT_EQ(paragraph.runs.size(), 2u);
        EXPECT_EQ(paragraph.runs[0].text, "adj. ");
        EXPECT_TRUE(paragraph.runs[0].italic);
        EXPECT_EQ(paragraph.runs[0].colorToken, "dict-pos");
        EXPECT_FALSE(paragraph.runs[1].italic);
        EXPECT_EQ(paragraph.runs[1].colorToken, "text-primary");
        EXPECT_EQ(paragraph.runs[1].font, ui::Font::system(c.definitionSize));
        EXPECT_EQ(paragraph.lineLimit, 5);
        EXPECT_DOUBLE_EQ(paragraph.lineSpacing, c.lineSpacing);
        EXPECT_EQ(paragraph.alignment, ui::TextAlignment::leading);
        // The gap from the bottom of the lemma row to the top of the definition is the family's
        // spacing.
        EXPECT_NEAR(definition.frame.y - row->frame.maxY(), c.spacing, 1e-6);

        EXPECT_EQ(imageNames(root),
                  c.logo ? std::vector<std::string>{"img-logo"} : std::vector<std::string>{});
        const bool hasExample = !findAll(root, [](const ui::LayoutNode& n) {
                                     return testing::textOf(n) == "The halcyon days of summer.";
                                 }).empty();
        EXPECT_EQ(hasExample, c.exampleLine);
    }
}

TEST(ClassicWordOfTheDayEntryView, ExampleLineOfTheLargeFamily) {
    const ui::LayoutNode root = classic(halcyon, WidgetFamily::systemLarge);
    const ui::LayoutNode& example = textNode(root, "The halcyon days of summer.");
    ASSERT_TRUE(example.text);
    EXPECT_EQ(example.text->paragraph.runs[0].font, ui::Font::custom("Charter-Roman", 17));
    EXPECT_EQ(example.text->paragraph.runs[0].colorToken, "dict-example");
    EXPECT_EQ(example.text->paragraph.lineLimit, 6);
    EXPECT_DOUBLE_EQ(example.text->paragraph.lineSpacing, 5);
    // The example sits two levels under an Offset node that moves it 4 points down, below the
    // definition.
    const ui::LayoutNode* offset = parentOf(root, *parentOf(root, example));
    ASSERT_NE(offset, nullptr);
    ASSERT_EQ(offset->type, "Offset") << ui::describe(root);
    EXPECT_EQ(offset->offset, (ui::Point{0, 4}));
    EXPECT_GT(example.frame.y, textNode(root, "adj. calm and peaceful.").frame.maxY());

    // An empty example line draws nothing, even in the large family.
    WotDWidgetDTO noVibe = halcyon;
    noVibe.vibe = "";
    EXPECT_EQ(texts(classic(noVibe, WidgetFamily::systemLarge)),
              (std::vector<std::string>{"halcyon", "adj. calm and peaceful."}));
}

TEST(ClassicWordOfTheDayEntryView, WholeWidgetOpensTheClassicLink) {
    const std::string link = "widget:///today_classic";
    // Small: a widget URL and no link area.
    const ui::LayoutNode small = classic(halcyon, WidgetFamily::systemSmall);
    // In the small family the whole widget carries the URL, so no Link node is drawn.
    EXPECT_EQ(ui::widgetURL(small), link);
    EXPECT_TRUE(nodesOfType(small, "Link").empty());

    for (WidgetFamily family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
        SCOPED_TRACE(widgethost::name(family));
        const ui::LayoutNode root = classic(halcyon, family);
        EXPECT_EQ(ui::widgetURL(root), std::nullopt);
        const auto links = nodesOfType(root, "Link");
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0]->frame, (ui::Rect{0, 0, root.frame.width, root.frame.height}));
        // The four points are a corner, the middle, a spot near the logo and the far corner. Each
        // of them opens the same link, so the Link covers the widget with no gaps.
        for (ui::Point p :
             {ui::Point{2, 2}, ui::Point{root.frame.width / 2, root.frame.height / 2},
              ui::Point{root.frame.width - 20, 20}, ui::Point{root.frame.width - 2, root.frame.height - 2}})
            EXPECT_EQ(ui::urlAt(root, p), link) << p.x << "," << p.y;

        // The logo mark sits 16 points from the top and trailing edges.
        const auto logos = findAll(root, [](const ui::LayoutNode& n) { return n.image && n.image->name; });
        ASSERT_EQ(logos.size(), 1u);
        // The 24 x 24 logo starts at width - 16 - 24. For a widget 329 points wide, that is x =
        // 289.
        EXPECT_EQ(logos[0]->frame, (ui::Rect{root.frame.width - 16 - 24, 16, 24, 24}));
        EXPECT_EQ(logos[0]->image->tint->token, "headline-secondary");
        EXPECT_FALSE(logos[0]->image->resizable);
        // The logo is drawn at half opacity, and that opacity is set on its parent.
        EXPECT_EQ(parentOf(root, *logos[0])->opacity, 0.5);
    }
}

TEST(ClassicWordOfTheDayEntryView, BackgroundFillsTheWidgetOnEveryVersion) {
    for (ui::OSVersion os : {ui::OSVersion{17, 0, 0}, ui::OSVersion{16, 4, 0}}) {
        for (WidgetFamily family : {WidgetFamily::systemSmall, WidgetFamily::systemLarge}) {
            SCOPED_TRACE(std::to_string(os.major) + " " + std::string(widgethost::name(family)));
            const ui::LayoutNode root = classic(halcyon, family, os);
            const auto backgrounds = findAll(
                root, [](const ui::LayoutNode& n) { return n.fill && n.fill->token == "WidgetBackground"; });
            ASSERT_EQ(backgrounds.size(), 1u);
            EXPECT_EQ(backgrounds[0]->frame, (ui::Rect{0, 0, root.frame.width, root.frame.height}));
            // From OS 17 the fill takes the container background role; earlier versions use a
            // plain background. Either way there is exactly one fill, covering the whole widget.
            EXPECT_EQ(backgrounds[0]->role, os.major >= 17 ? "containerBackground" : "background");
        }
    }
}

TEST(ClassicWordOfTheDayEntryView, FallbackAndEmptyTextsAreDrawnAsGiven) {
    // Fallback texts pass through unchanged. The definition still joins "n." and the meaning with
    // one space.
    const WotDWidgetDTO fallback{"Word of the day", "", "n.", "Tap to open the app and refresh", "", ""};
    EXPECT_EQ(texts(classic(fallback, WidgetFamily::systemMedium)),
              (std::vector<std::string>{"Word of the day", "n. Tap to open the app and refresh"}));

    // An empty lemma keeps its row at the fixed height.
    const ui::LayoutNode root =
        classic(WotDWidgetDTO{"", "", "", "meaning", "", ""}, WidgetFamily::systemSmall);
    // With an empty lemma and an empty part of speech, the definition keeps its separating space:
    // "" + " " + "meaning" gives " meaning".
    EXPECT_EQ(texts(root), (std::vector<std::string>{"", " meaning"}));
    const ui::LayoutNode& lemma = textNode(root, "");
    const ui::LayoutNode* row = parentOf(root, *parentOf(root, *parentOf(root, lemma)));
    ASSERT_EQ(row->type, "Frame");
    // The lemma row stays at 28, the small family's fixed height, even when the lemma is empty.
    EXPECT_DOUBLE_EQ(row->frame.height, 28);
}

// Laid out alone with room to spare, so only the blocks' own limits apply.
ui::LayoutNode block(const ui::Element& element) {
    // A 300 x 2000 frame in the large family environment.
    return ui::layout(element, {0, 0, 300, 2000}, widgetEnvironment(WidgetFamily::systemLarge));
}

TEST(WordInfoViews, LongTextsAreCutAtTheirLineLimitsAndLongLemmasShrinkFirst) {
    std::string meaning;
    // Forty repeats make the definition long enough to pass every line limit being tested.
    for (int i = 0; i < 40; ++i) meaning += "several words of a very long definition ";
    const std::string lemma = "pneumonoultramicroscopicsilicovolcanoconiosis";
    struct Case {
        std::string name;
        ui::Element element;
        int definitionLines;
    };
    const Case cases[] = {
        {"extended small",
         WordInfoViewExtended{WidgetFamily::systemSmall, lemma, "n.", meaning, std::nullopt}.body(), 5},
        {"extended large", WordInfoViewExtended{WidgetFamily::systemLarge, lemma, "n.", meaning, "x"}.body(),
         5},
        {"plain", WordInfoView{lemma, "n.", meaning}.body(), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ui::LayoutNode root = block(c.element);
        const ui::LayoutNode& definition = textNode(root, "n. " + meaning);
        ASSERT_TRUE(definition.text);
        // Extended blocks cut the definition at 5 lines in both families, and the plain block cuts
        // it at 4.
        EXPECT_EQ(definition.text->measurement.lineCount, c.definitionLines);
        EXPECT_TRUE(definition.text->measurement.truncated);
        // The definition is truncated rather than shrunk, so its scale stays 1. The long lemma
        // shrinks instead to stay on one line, down to the 0.1 minimum.
        EXPECT_DOUBLE_EQ(definition.text->measurement.scale, 1);

        const ui::LayoutNode& lemmaNode = textNode(root, lemma);
        ASSERT_TRUE(lemmaNode.text);
        EXPECT_LT(lemmaNode.text->measurement.scale, 1);
        EXPECT_GE(lemmaNode.text->measurement.scale, 0.1);
        EXPECT_EQ(lemmaNode.text->measurement.lineCount, 1);
        // Horizontal padding 16 on both sides of the block.
        EXPECT_DOUBLE_EQ(lemmaNode.frame.x, 16);
    }
}

TEST(WordInfoViews, PlainBlockMetrics) {
    const ui::LayoutNode root = block(WordInfoView{"halcyon", "adj.", "calm."}.body());
    const ui::LayoutNode& lemma = textNode(root, "halcyon");
    EXPECT_EQ(lemma.text->paragraph.runs[0].font, ui::Font::custom("Charter-Bold", 28));
    // In the plain block the lemma row is 28 high, the same as the lemma's font size.
    EXPECT_DOUBLE_EQ(parentOf(root, *parentOf(root, lemma))->frame.height, 28);
    const ui::LayoutNode& definition = textNode(root, "adj. calm.");
    EXPECT_EQ(definition.text->paragraph.runs[1].font, ui::Font::system(15));
    // The plain block uses a 15-point meaning with line spacing 4, while the part of speech keeps
    // the dict-pos color.
    EXPECT_DOUBLE_EQ(definition.text->paragraph.lineSpacing, 4);
    EXPECT_EQ(definition.text->paragraph.runs[0].colorToken, "dict-pos");
    // Spacing 0 under the 28-point lemma row.
    EXPECT_NEAR(definition.frame.y, 28, 1e-6);
}

}  // namespace
}  // namespace wotd
