/*
 * Tests the two lock-screen entry views, plain and random, and the preview backdrop. `lockscreen`
 * wraps a word payload in an entry, lays either view out at the family's default size, and the
 * tests read texts, fonts, colours, frames and URLs back. For the accessory rectangular family
 * both views show "shucks!" for an empty lemma and a fixed prompt for an empty definition. The
 * plain view links to "today_s", while the random one links to the word if that link parses. The
 * small and medium system families show a "Not implemented" layout with no URL and no roles.
 */
#include "ReriDaRerOzuZuzeziRorovodez/views/LockscreenEntryView.h"

#include <gtest/gtest.h>

#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/views/LockscreenPreviewBackdrop.h"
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

// Chooses between LockscreenEntryView and LockscreenRanodmEntryView, so each test can run for
// both.
enum class Kind { plain, random };

ui::LayoutNode lockscreen(Kind kind, const WotDWidgetDTO& word,
                          WidgetFamily family = WidgetFamily::accessoryRectangular) {
    const ui::Environment environment = widgetEnvironment(family);
    const ClassicEntry entry{{}, {}, word};
    const ui::Element element = kind == Kind::plain
                                    ? LockscreenEntryView{entry, family}.body(environment)
                                    : LockscreenRanodmEntryView{entry, family}.body(environment);
    return ui::layoutWidget(element, environment);
}

const std::string noDefinition = "what\u2019s today\u2019s word? \u2014 tap here to see it";

TEST(LockscreenViews, SubstituteTextsAndWidgetURLs) {
    struct Case {
        WotDWidgetDTO word;
        std::string title;
        std::string definitionLine;
        std::string randomURL;
    };
    // An empty lemma gives "shucks!"; an empty part of speech still leaves the joining space, as
    // in " meaning".
    const Case cases[] = {
        {{"halcyon", "", "adj.", "calm and peaceful.", "", ""},
         "halcyon",
         "adj. calm and peaceful.",
         "widget:///locked-halcyon"},
        {{"", "", "n.", "", "", ""}, "shucks!", "n. " + noDefinition, "widget:///locked-"},
        {{"", "", "", "meaning", "", ""}, "shucks!", " meaning", "widget:///locked-"},
        {{"Word of the day", "", "n.", "Tap to open the app and refresh", "", ""},
         "Word of the day",
         "n. Tap to open the app and refresh",
         "widget:///locked-Word of the day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lemma \"" + c.word.lemma + "\", definition \"" + c.word.definition + "\"");
        for (Kind kind : {Kind::plain, Kind::random}) {
            const ui::LayoutNode root = lockscreen(kind, c.word);
            EXPECT_EQ(texts(root), (std::vector<std::string>{c.title, c.definitionLine}));
            const std::optional<std::string> url =
                kind == Kind::plain                          ? std::optional<std::string>("widget:///today_s")
                : c.randomURL.find(' ') == std::string::npos ? std::optional<std::string>(c.randomURL)
                                                             : std::nullopt;  // does not parse
            EXPECT_EQ(ui::widgetURL(root), url);
        }
    }
}

TEST(LockscreenViews, OnlyTheRandomViewShrinksItsTitle) {
    const WotDWidgetDTO word{"floccinaucinihilipilification",         "", "n.",
                             "the habit of estimating as worthless.", "", ""};
    const ui::LayoutNode plain = lockscreen(Kind::plain, word);
    const ui::LayoutNode random = lockscreen(Kind::random, word);
    const auto& plainTitle = textNode(plain, word.lemma).text;
    const auto& randomTitle = textNode(random, word.lemma).text;
    ASSERT_TRUE(plainTitle && randomTitle);
    // The plain title keeps a scale factor of 1, while the random title may shrink to half.
    EXPECT_DOUBLE_EQ(plainTitle->paragraph.minimumScaleFactor, 1);
    EXPECT_DOUBLE_EQ(randomTitle->paragraph.minimumScaleFactor, 0.5);
    // Cut at once without the factor; shrunk first with it.
    EXPECT_DOUBLE_EQ(plainTitle->measurement.scale, 1);
    // The measurement records what layout did to the long lemma: cut at full scale in the plain
    // view, scaled into the range 0.5 to 1 in the random one.
    EXPECT_TRUE(plainTitle->measurement.truncated);
    EXPECT_LT(randomTitle->measurement.scale, 1);
    EXPECT_GE(randomTitle->measurement.scale, 0.5);
}

TEST(LockscreenViews, FontsColoursAndPlacement) {
    const WotDWidgetDTO word{"halcyon", "", "adj.", "calm and peaceful.", "", ""};
    for (Kind kind : {Kind::plain, Kind::random}) {
        SCOPED_TRACE(kind == Kind::plain ? "plain" : "random");
        const ui::LayoutNode root = lockscreen(kind, word);
        const ui::LayoutNode& title = textNode(root, "halcyon");
        const auto& titleRun = title.text->paragraph.runs.at(0);
        EXPECT_EQ(titleRun.font, ui::Font::custom("Charter-Bold", 20));
        EXPECT_EQ(titleRun.color, (ui::Rgba{1, 1, 1, 1}));
        EXPECT_EQ(title.text->paragraph.lineLimit, 1);
        EXPECT_DOUBLE_EQ(title.text->paragraph.lineSpacing, 0.5);

        const ui::LayoutNode& definition = textNode(root, "adj. calm and peaceful.");
        const auto& paragraph = definition.text->paragraph;
        ASSERT_EQ(paragraph.runs.size(), 2u);
        EXPECT_TRUE(paragraph.runs[0].italic);
        // The part of speech is italic white at half alpha; the meaning is full white in the
        // 12-point system font.
        EXPECT_EQ(paragraph.runs[0].color, (ui::Rgba{1, 1, 1, 0.5}));
        EXPECT_FALSE(paragraph.runs[1].italic);
        EXPECT_EQ(paragraph.runs[1].color, (ui::Rgba{1, 1, 1, 1}));
        EXPECT_EQ(paragraph.runs[1].font, ui::Font::system(12));
        EXPECT_EQ(paragraph.alignment, ui::TextAlignment::center);
        EXPECT_EQ(paragraph.lineLimit, 2);
        EXPECT_DOUBLE_EQ(paragraph.lineSpacing, 1);

        // The block is centred, then moved 2 points up.
        const auto offsets = nodesOfType(root, "Offset");
        ASSERT_EQ(offsets.size(), 1u);
        EXPECT_EQ(offsets[0]->offset, (ui::Point{0, -2}));
        const ui::LayoutNode& stack = offsets[0]->children.at(0);
        // The stack's centre sits 2 points above the widget's centre.
        EXPECT_NEAR(stack.frame.y + stack.frame.height / 2, root.frame.height / 2 - 2, 1e-6)
            << ui::describe(root);
        // The definition starts exactly where the title ends, with no gap between them.
        EXPECT_EQ(title.frame.maxY(), definition.frame.y);

        // Clear background, registered with the host.
        const auto backgrounds =
            findAll(root, [](const ui::LayoutNode& n) { return n.role == "containerBackground"; });
        ASSERT_EQ(backgrounds.size(), 1u);
        // The single container background is fully transparent.
        EXPECT_EQ(backgrounds[0]->fill->rgba.alpha, 0);
    }
}

TEST(LockscreenViews, OtherFamiliesShowNotImplementedWithoutURLOrSubstitutes) {
    for (Kind kind : {Kind::plain, Kind::random}) {
        SCOPED_TRACE(kind == Kind::plain ? "plain" : "random");
        const ui::LayoutNode root = lockscreen(kind, {"", "", "n.", "", "", ""}, WidgetFamily::systemSmall);
        EXPECT_EQ(texts(root), (std::vector<std::string>{"Not implemented", "", "n.", ""}));
        EXPECT_EQ(ui::widgetURL(root), std::nullopt);
        // No node has a role, so no background is registered with the host.
        EXPECT_TRUE(findAll(root, [](const ui::LayoutNode& n) { return !n.role.empty(); }).empty());

        const ui::LayoutNode full =
            lockscreen(kind, {"halcyon", "", "adj.", "calm.", "", ""}, WidgetFamily::systemMedium);
        const ui::LayoutNode& lemma = textNode(full, "halcyon");
        EXPECT_EQ(lemma.text->paragraph.runs[0].font, ui::Font::custom("Charter-Bold", 16));
        const ui::LayoutNode& pos = textNode(full, "adj.");
        EXPECT_EQ(pos.text->paragraph.runs[0].font, ui::Font::system(8));
        EXPECT_TRUE(pos.text->paragraph.runs[0].italic);
        // The part of speech is dimmed by its parent's opacity, not by its run colour.
        EXPECT_EQ(parentOf(full, pos)->opacity, 0.5);
        const ui::LayoutNode& definition = textNode(full, "calm.");
        EXPECT_EQ(definition.text->paragraph.runs[0].font, ui::Font::system(10));
        EXPECT_NEAR(definition.frame.y - lemma.frame.maxY(), 1, 1e-6);
        // The "Not implemented" label lies wholly above the lemma.
        EXPECT_LT(textNode(full, "Not implemented").frame.maxY(), lemma.frame.y);
    }
}

TEST(LockscreenPreviewBackdrop, DrawsTheWidgetOverTheWallpaper) {
    const ui::Environment environment = widgetEnvironment(WidgetFamily::accessoryRectangular);
    const WotDWidgetDTO word{"halcyon", "", "adj.", "calm.", "", ""};
    const ui::Element widget =
        LockscreenEntryView{{{}, {}, word}, WidgetFamily::accessoryRectangular}.body(environment);
    const ui::LayoutNode root =
        ui::layoutWidget(lockscreenPreviewBackdrop(widget, environment.size), environment);

    const auto images = findAll(root, [](const ui::LayoutNode& n) { return n.image.has_value(); });
    // The wallpaper is the only image; the widget itself adds none.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->image->name, "lockscreenWallpaper");
    EXPECT_FALSE(images[0]->image->missing);
    // The wallpaper covers the widget and is drawn before (under) the texts.
    EXPECT_LE(images[0]->frame.x, 0);
    EXPECT_LE(images[0]->frame.y, 0);
    EXPECT_GE(images[0]->frame.maxX(), environment.size.width);
    EXPECT_GE(images[0]->frame.maxY(), environment.size.height);
    EXPECT_EQ(testing::texts(root), (std::vector<std::string>{"halcyon", "adj. calm."}));
    // The backdrop keeps the plain view's widget URL and the environment's size.
    EXPECT_EQ(ui::widgetURL(root), "widget:///today_s");
    EXPECT_EQ(root.frame.size(), environment.size);
}

}  // namespace
}  // namespace wotd
