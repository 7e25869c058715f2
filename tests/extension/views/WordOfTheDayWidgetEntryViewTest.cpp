/*
 * Tests the word-of-the-day widget as the host would lay it out. A fixture fixes the clock and
 * time zone, writes one solid-colour card image per word, builds an entry, and runs
 * WordOfTheDayWidget::content through ui::layoutWidget. The tests then search the laid-out tree
 * for fonts, colours, week-strip indicators, links, hit-test areas, accessibility labels and the
 * background. Streak records that the view reads from storage are written with the ViewStorage
 * helpers before drawing. The helpers here turn that tree back into plain facts: a node by its
 * text, its nearest ancestor of a type, the seven day cells, and which word a card image shows.
 */
#include "ReriDaRerOzuZuzeziRorovodez/views/WordOfTheDayWidgetEntryView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/progress/ProgressStreakRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/WordOfTheDayRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayWidget.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Inspection.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Painter.h"
#include "tests/extension/views/EntryViewTestSupport.h"
#include "tests/extension/views/ViewStorage.h"

namespace wotd {
namespace {

using testing::findAll;
using testing::textOf;
using widgethost::WidgetFamily;

// Solid colours of the card images of words[0] to words[4], so a drawn card tells which word it shows.
const std::vector<std::uint32_t> wordColors = {0xff3a7bd5, 0xffd5573a, 0xff3ad57b, 0xffd5c43a, 0xff8a3ad5};

// Compares the whole text of each text node, not single runs, and returns the first match in
// painting order, or nullptr when nothing matches.
const ui::LayoutNode* findText(const ui::LayoutNode& root, const std::string& text) {
    const auto found = findAll(root, [&](const ui::LayoutNode& n) { return n.text && textOf(n) == text; });
    return found.empty() ? nullptr : found.front();
}

// The nearest ancestor of `node` of type `type`.
const ui::LayoutNode* ancestorOf(const ui::LayoutNode& root, const ui::LayoutNode* node,
                                 const std::string& type) {
    // While the depth-first walk runs, `path` holds the ancestors of the node being visited, from
    // root to parent. The node itself is never pushed, so it can't be its own answer.
    std::vector<const ui::LayoutNode*> path;
    std::function<bool(const ui::LayoutNode&)> walk = [&](const ui::LayoutNode& n) {
        if (&n == node) return true;
        path.push_back(&n);
        for (const auto& c : n.children)
            if (walk(c)) return true;
        // Popping on the way back keeps `path` limited to the current branch. Without it, nodes
        // from branches already searched would be taken for ancestors.
        path.pop_back();
        return false;
    };
    // A node that is not in the tree under `root` gives nullptr rather than a wrong ancestor.
    if (!walk(root)) return nullptr;
    // Walking the path backwards reaches the parent first, which is how the nearest match wins
    // over one higher up.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if ((*it)->type == type) return *it;
    return nullptr;
}

double midX(const ui::Rect& r) {
    return r.x + r.width / 2;
}
double maxX(const ui::Rect& r) {
    return r.x + r.width;
}
// Used as a hit-test point, because a link's centre is inside its own frame even when its edges
// touch a neighbour.
ui::Point centre(const ui::Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// What a day cell shows under its letter: "none", "clear", "fill <token>", "stroke <token>",
// "dashed <token>" or "image <name>".
std::string indicatorOf(const ui::LayoutNode& cell) {
    // Any node that is not a letter-over-indicator pair reports "<not a cell>", so a wrong node
    // shows up plainly in the failed expectation.
    if (cell.children.size() != 2) return "<not a cell>";
    // The second child is the indicator frame. The loop below steps through single-child wrappers
    // until it reaches the node that carries an image, a shape or a fill.
    const ui::LayoutNode* n = &cell.children[1];
    while (n->children.size() == 1 && !n->image && !n->shape && !n->fill) n = &n->children[0];
    if (n->image && n->image->name) return "image " + *n->image->name;
    if (n->shape) {
        // A shape coloured by a literal rather than a token reports "<literal>", so it can never
        // equal an expected token.
        const std::string token = n->shape->color.token.value_or("<literal>");
        if (!n->shape->stroke) return "fill " + token;
        // A stroke with no dash pattern is a solid outline ("stroke"); any dash pattern makes it
        // "dashed".
        return (n->shape->stroke->dash.empty() ? "stroke " : "dashed ") + token;
    }
    // A fill with zero alpha counts as "clear"; any other fill is reported as "colour", without a
    // token.
    if (n->fill) return n->fill->rgba.alpha == 0 ? "clear" : "colour";
    // An Empty node or a leaf means nothing is drawn. Any other node type is shown in angle
    // brackets so the mismatch names it.
    return n->type == "Empty" || n->children.empty() ? "none" : "<" + n->type + ">";
}

// The cells of the week strip, left to right: vertical stacks of a framed weekday letter over a framed
// indicator.
std::vector<const ui::LayoutNode*> dayCells(const ui::LayoutNode& root) {
    // A cell is a VStack of two children whose first child is a Frame holding exactly one text of
    // one letter. That letter must be one of S, M, T, W or F, the only letters the week uses,
    // since T and S each occur twice.
    return findAll(root, [](const ui::LayoutNode& n) {
        if (n.type != "VStack" || n.children.size() != 2 || n.children[0].type != "Frame") return false;
        const auto texts = findAll(n.children[0], [](const ui::LayoutNode& t) { return bool(t.text); });
        return texts.size() == 1 && textOf(*texts.front()).size() == 1 &&
               std::string("SMTWF").find(textOf(*texts.front())) != std::string::npos;
    });
}

// The card images drawn inside `node`, as the word each one shows (index into wordColors), -1 for an
// image of another colour.
std::vector<int> wordsShown(const ui::LayoutNode& node) {
    std::vector<int> out;
    // The card images are solid colours, so the first pixel alone tells which word a card shows.
    for (const auto* n : findAll(node, [](const ui::LayoutNode& n) { return n.image && n.image->raster; })) {
        int shown = -1;
        const auto& raster = *n->image->raster;
        // An empty raster never matches and stays -1. The colours in wordColors are distinct, so
        // at most one index matches.
        for (std::size_t i = 0; i < wordColors.size() && !raster.argb.empty(); ++i)
            if (raster.argb[0] == wordColors[i]) shown = static_cast<int>(i);
        out.push_back(shown);
    }
    return out;
}

// Wednesday 6 March 2024, 14:37:12 in Berlin; the week runs from Sunday 3 to Saturday 9 March.
class WordOfTheDayView : public testing::ContainerTest {
  protected:
    // The base SetUp must run first: it creates the fresh root that the image files below are
    // written into.
    void SetUp() override {
        ContainerTest::SetUp();
        world().setZone("Europe/Berlin");
        world().setNow(foundation::Date{1709732232});
        // Each file name carries 4<i> and 7, the same numbers as the image path that word(i) gets,
        // and each image is 20 by 30 in that word's colour.
        for (std::size_t i = 0; i < wordColors.size(); ++i)
            writeFile(imageContainer() / ("4" + std::to_string(i) + "_7_widget.png"),
                      testing::pngBytes(20, 30, wordColors[i]));
    }

    // Word 0 is today's word. Its date is 20240306, and word i is dated i days earlier, e.g. i = 4
    // gives 20240302. The single-digit day in the date only holds for i from 0 to 5.
    static WidgetWord word(int i, bool opened) {
        WidgetWord w;
        w.lemma = i == 0 ? "halcyon" : "word" + std::to_string(i);
        w.meaning = i == 0 ? "calm and peaceful" : "meaning " + std::to_string(i);
        w.imagePath = "https://cdn.example.com/img/4" + std::to_string(i) + "-7/widget";
        w.date = "2024030" + std::to_string(6 - i);
        w.partOfSpeech = PartOfSpeech::adjective;
        w.isOpened = opened;
        return w;
    }

    // Builds Sunday 3 to Saturday 9 March in order. The day number is pasted after "2024030",
    // which only works because every day here is below 10.
    static std::vector<WeekDayStreak> week(const std::map<std::string, bool>& records) {
        const std::vector<std::string> letters = {"S", "M", "T", "W", "T", "F", "S"};
        std::vector<WeekDayStreak> cells;
        for (int day = 3; day <= 9; ++day) {
            WeekDayStreak cell{
                letters[static_cast<std::size_t>(day - 3)], "2024030" + std::to_string(day), {}};
            // A day listed in `records` gets a streak record, and its bool goes to the third
            // field, which the rule test treats as restored. For example, {"20240305", true} makes
            // Tuesday a restored day.
            if (auto r = records.find(cell.shortDate); r != records.end())
                cell.streak = StreakModel{cell.shortDate, true, r->second};
            cells.push_back(cell);
        }
        return cells;
    }

    // Only word 0 can be opened. The default grid gives Monday a plain record and Tuesday a
    // restored one, the same days the tests write with addStreakDays. The four feed URLs are card1
    // to card4.
    static WotDEntry entry(bool opened = false, int count = 3) {
        WotDEntry e;
        e.date = foundation::Clock::now();
        for (int i = 0; i < 5; ++i) e.words.push_back(word(i, opened && i == 0));
        e.reservedTitle = "Reveal today’s word";
        e.reservedSubtitle = "Protect your streak";
        e.userStreakCount = count;
        e.streakGrid = week({{"20240304", false}, {"20240305", true}});
        e.cardFeedUrl = {"widget:///card1", "widget:///card2", "widget:///card3", "widget:///card4"};
        return e;
    }

    static ui::Environment environment(WidgetFamily family, ui::ColorScheme scheme = ui::ColorScheme::light) {
        ui::Environment env;
        env.family = std::string(widgethost::name(family));
        // The size comes from the default device profile. It is dereferenced without a check, so
        // the family must be one the profile knows.
        env.size = *ui::DeviceProfile::defaultProfile().widgetSize(env.family);
        env.colorScheme = scheme;
        env.scale = 2;
        return env;
    }

    // The widget as the host lays it out, through the widget's content step.
    static ui::LayoutNode draw(const WotDEntry& e, WidgetFamily family,
                               ui::ColorScheme scheme = ui::ColorScheme::light) {
        const ui::Environment env = environment(family, scheme);
        return ui::layoutWidget(WordOfTheDayWidget::content(e, env), env);
    }
};

const std::vector<WidgetFamily> homeFamilies = {WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                                                WidgetFamily::systemLarge};

// Counts of two digits or more move the badge text to the trailing edge. Negative counts stay
// centred, like 0 to 9.
TEST(StreakBadgeAlignment, TrailingFromTwoDigits) {
    EXPECT_EQ(streakBadgeAlignment(0), ui::HorizontalAlignment::center);
    EXPECT_EQ(streakBadgeAlignment(9), ui::HorizontalAlignment::center);
    EXPECT_EQ(streakBadgeAlignment(10), ui::HorizontalAlignment::trailing);
    EXPECT_EQ(streakBadgeAlignment(-1), ui::HorizontalAlignment::center);
}

// The cases imply an order of rules. Without a first streak day the result is none. A day before
// it is beforeFirstStreak. Today is today, even when it has a record. A record makes savedStreak
// when restored, otherwise streakDay. A past day without a record is open when restorable,
// otherwise lost. A later day is open.
TEST(DayIndicatorRule, FirstRuleThatHoldsWins) {
    struct Case {
        const char* label;
        std::string day;
        std::optional<StreakModel> streak;
        std::optional<std::string> first;
        bool restorable;
        DayIndicator expected;
    };
    const StreakModel record{"", false, false};
    const StreakModel restored{"", false, true};
    const std::string today = "20240306";
    const std::vector<Case> cases = {
        {"no streak record at all", "20240303", std::nullopt, std::nullopt, true, DayIndicator::none},
        {"no first day beats today", today, record, std::nullopt, false, DayIndicator::none},
        {"before the first day", "20240303", std::nullopt, "20240304", true, DayIndicator::beforeFirstStreak},
        {"before the first day beats today", today, record, "20240307", false,
         DayIndicator::beforeFirstStreak},
        {"today without record", today, std::nullopt, "20240304", false, DayIndicator::today},
        {"today beats its record", today, record, "20240304", false, DayIndicator::today},
        {"past record", "20240304", record, "20240304", false, DayIndicator::streakDay},
        {"restored record", "20240305", restored, "20240304", false, DayIndicator::savedStreak},
        {"later day with a record", "20240308", record, "20240304", false, DayIndicator::streakDay},
        {"missed for good", "20240304", std::nullopt, "20240201", false, DayIndicator::lost},
        {"missed, restorable", "20240304", std::nullopt, "20240201", true, DayIndicator::open},
        {"first streak day itself, missed", "20240304", std::nullopt, "20240304", false, DayIndicator::lost},
        {"later day", "20240307", std::nullopt, "20240304", false, DayIndicator::open},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        // The callback stands in for the database lookup: it records every day it is asked about
        // and answers with the case's value.
        const auto restorable = [&](const std::string& d) {
            asked.push_back(d);
            return c.restorable;
        };
        WeekDayStreak cell{"X", c.day, c.streak};
        EXPECT_EQ(dayIndicator(cell, c.first, today, restorable), c.expected) << c.label;
        // Only past days without a record need the (database) restorable test.
        const bool pastWithoutRecord = c.first && c.day >= *c.first && c.day < today && !c.streak;
        EXPECT_EQ(asked.size(), pastWithoutRecord ? 1u : 0u) << c.label;
    }
}

TEST_F(WordOfTheDayView, TextsUseTheirFontsAndLimits) {
    using W = ui::FontWeight;
    struct Case {
        WidgetFamily family;
        std::string run;   // the run's text
        std::string text;  // the whole text it belongs to
        double size;
        W weight;
        double tracking;
        std::optional<int> lineLimit;
        double minimumScale;
        double lineSpacing;
    };
    const std::string smallText = "halcyon - adj. calm and peaceful";
    const std::string definition = "adj. calm and peaceful";
    const std::vector<Case> cases = {
        {WidgetFamily::systemSmall, "halcyon - ", smallText, 15, W::semibold, 0, 2, 1, 0},
        {WidgetFamily::systemSmall, "calm and peaceful", smallText, 15, W::semibold, 0, 2, 1, 0},
        {WidgetFamily::systemSmall, "3", "3", 25, W::semibold, 0, 1, 0.5, 0},
        {WidgetFamily::systemMedium, "halcyon", "halcyon", 20, W::bold, -0.5, std::nullopt, 1, 0},
        {WidgetFamily::systemMedium, "adj. ", definition, 12, W::regular, 0, 3, 0.4, 4},
        {WidgetFamily::systemMedium, "3", "3", 14, W::semibold, 0, 1, 0.5, 0},
        {WidgetFamily::systemMedium, "W", "W", 12, W::semibold, 0, std::nullopt, 1, 0},
        {WidgetFamily::systemLarge, "halcyon", "halcyon", 22, W::semibold, 0, std::nullopt, 1, 0},
        {WidgetFamily::systemLarge, "calm and peaceful", definition, 14, W::regular, 0, 4, 0.7, 4},
        {WidgetFamily::systemLarge, "3", "3", 14, W::semibold, 0, 1, 0.5, 0},
    };
    // Each family is laid out once and reused for all of its cases. A missing lineLimit in a case
    // means the paragraph must have no limit.
    std::map<WidgetFamily, ui::LayoutNode> drawn;
    for (const auto family : homeFamilies) drawn[family] = draw(entry(), family);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(widgethost::name(c.family)) + " \"" + c.run + "\"");
        const auto* node = findText(drawn[c.family], c.text);
        ASSERT_NE(node, nullptr);
        const auto& paragraph = node->text->paragraph;
        const ui::ResolvedTextRun* run = nullptr;
        // If several runs have the same text, the last one is checked.
        for (const auto& r : paragraph.runs)
            if (r.text == c.run) run = &r;
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->font.name, std::nullopt);
        EXPECT_EQ(run->font.size, c.size);
        EXPECT_EQ(run->font.weight, c.weight);
        EXPECT_EQ(run->tracking, c.tracking);
        EXPECT_EQ(paragraph.lineLimit, c.lineLimit);
        EXPECT_EQ(paragraph.minimumScaleFactor, c.minimumScale);
        EXPECT_EQ(paragraph.lineSpacing, c.lineSpacing);
    }
}

TEST_F(WordOfTheDayView, BadgeCentredUpToNineTrailingFromTen) {
    // Monday and Tuesday get records, with Tuesday restored, which matches the grid that entry()
    // builds.
    testing::addStreakDays({"20240304", "20240305"}, {"20240305"});
    for (const auto family : homeFamilies) {
        for (const int count : {0, 9, 10}) {
            SCOPED_TRACE(std::string(widgethost::name(family)) + ", count " + std::to_string(count));
            const auto root = draw(entry(false, count), family);
            const auto* text = findText(root, std::to_string(count));
            ASSERT_NE(text, nullptr);
            // The badge is the nearest VStack above the count text. It must hold exactly one image
            // whose name starts with "icFire", 32 wide in the small family and 18 in the others.
            const auto* badge = ancestorOf(root, text, "VStack");
            ASSERT_NE(badge, nullptr);
            const auto fires = findAll(*badge, [](const ui::LayoutNode& n) {
                return n.image && n.image->name && n.image->name->starts_with("icFire");
            });
            ASSERT_EQ(fires.size(), 1u);
            const double fireSize = family == WidgetFamily::systemSmall ? 32 : 18;
            EXPECT_NEAR(fires.front()->frame.width, fireSize, 0.01);
            EXPECT_LE(text->frame.width, badge->frame.width);
            // At 10 the text's right edge meets the badge's right edge and its centre sits more
            // than half a point right of the badge's centre. At 0 and 9 the two centres match.
            if (count > 9) {
                EXPECT_NEAR(maxX(text->frame), maxX(badge->frame), 0.01);
                EXPECT_GT(midX(text->frame), midX(badge->frame) + 0.5);
            } else {
                EXPECT_NEAR(midX(text->frame), midX(badge->frame), 0.01);
            }
        }
    }
}

TEST_F(WordOfTheDayView, TextColoursFollowWhetherTodaysWordIsOpened) {
    testing::addStreakDays({"20240304"});
    // When today's word is opened the runs carry literal white (primary) or half-alpha white
    // (secondary) and no token. When it is not opened they carry the accent-secondary tokens
    // instead.
    const ui::Rgba white{1, 1, 1, 1}, white50{1, 1, 1, 0.5};
    for (const auto family : homeFamilies) {
        for (const bool opened : {false, true}) {
            SCOPED_TRACE(std::string(widgethost::name(family)) + (opened ? ", opened" : ", not opened"));
            const auto root = draw(entry(opened), family);
            // Lemma, abbreviation and meaning runs, wherever they are drawn.
            std::map<std::string, const ui::ResolvedTextRun*> runs;
            // Runs are keyed by their text; a later run with the same text replaces an earlier
            // one.
            for (const auto* n : findAll(root, [](const ui::LayoutNode& n) { return bool(n.text); }))
                for (const auto& run : n->text->paragraph.runs) runs[run.text] = &run;
            // The small family writes lemma and meaning as one text, so its lemma run includes the
            // " - " separator.
            const std::string lemma = family == WidgetFamily::systemSmall ? "halcyon - " : "halcyon";
            for (const auto& [text, primary] :
                 std::vector<std::pair<std::string, bool>>{{lemma, true},
                                                           {"adj. ", false},
                                                           {"calm and peaceful", false},
                                                           {"3", true},
                                                           {"W", true}}) {
                if (text == "W" && family == WidgetFamily::systemSmall) continue;  // no week strip
                ASSERT_TRUE(runs.contains(text)) << text;
                const auto& run = *runs[text];
                if (opened) {
                    EXPECT_EQ(run.colorToken, std::nullopt) << text;
                    EXPECT_EQ(run.color, primary ? white : white50) << text;
                } else {
                    EXPECT_EQ(run.colorToken, primary ? "accent-secondary" : "accent-secondary-50") << text;
                }
            }
        }
    }
}

// Sunday is before the first streak day (Monday), Monday has a record, Tuesday is restored,
// Wednesday is today, and Thursday to Saturday are later days, so they are dashed.
TEST_F(WordOfTheDayView, ExampleWeekShowsEachRule) {
    testing::addStreakDays({"20240304", "20240305"}, {"20240305"});
    const std::vector<std::string> expected = {
        "fill accent-primary-tint", "image icStreakDay", "image icSavedStreak", "stroke orange-500",
        "dashed yellow-500",        "dashed yellow-500", "dashed yellow-500"};
    for (const auto family : {WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
        SCOPED_TRACE(widgethost::name(family));
        const auto root = draw(entry(), family);
        const auto cells = dayCells(root);
        ASSERT_EQ(cells.size(), 7u);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(indicatorOf(*cells[i]), expected[i]) << "day " << i;
            // Every indicator frame is 16 by 16, whatever it draws, and the cells must be placed
            // left to right.
            EXPECT_NEAR(cells[i]->children[1].frame.width, 16, 0.01) << "day " << i;
            EXPECT_NEAR(cells[i]->children[1].frame.height, 16, 0.01) << "day " << i;
            if (i > 0) {
                EXPECT_GT(cells[i]->frame.x, cells[i - 1]->frame.x) << "day " << i;
            }
        }
        // Today's solid outline is 0.8 wide with butt caps. A later day's dashed outline uses a
        // 3-on, 3-off pattern with round caps.
        const auto outline = findAll(*cells[3], [](const ui::LayoutNode& n) { return bool(n.shape); });
        ASSERT_EQ(outline.size(), 1u);
        EXPECT_EQ(outline.front()->shape->stroke->lineWidth, 0.8);
        EXPECT_EQ(outline.front()->shape->stroke->lineCap, ui::LineCap::butt);
        const auto dashed = findAll(*cells[4], [](const ui::LayoutNode& n) { return bool(n.shape); });
        ASSERT_EQ(dashed.size(), 1u);
        EXPECT_EQ(dashed.front()->shape->stroke->dash, (std::vector<double>{3, 3}));
        EXPECT_EQ(dashed.front()->shape->stroke->lineCap, ui::LineCap::round);
    }
}

TEST_F(WordOfTheDayView, TodaysOutlineWinsOverItsStreakImage) {
    testing::addStreakDays({"20240304", "20240306"});
    WotDEntry e = entry();
    // Today has a record here, and the rule still gives it the today outline, while Monday keeps
    // its streak image.
    e.streakGrid = week({{"20240304", false}, {"20240306", false}});
    const auto root = draw(e, WidgetFamily::systemMedium);
    const auto cells = dayCells(root);
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(indicatorOf(*cells[1]), "image icStreakDay");
    EXPECT_EQ(indicatorOf(*cells[3]), "stroke orange-500");
}

TEST_F(WordOfTheDayView, RepeatedDayKeyIsDrawnOnce) {
    // A week whose Sunday is 25 hours long holds that day twice.
    testing::addStreakDays({"20240304", "20240305"}, {"20240305"});
    WotDEntry e = entry();
    // Sunday is duplicated at index 1, making eight entries. Only seven cells may be drawn, still
    // starting with Sunday and then Monday.
    e.streakGrid.insert(e.streakGrid.begin() + 1, e.streakGrid.front());
    ASSERT_EQ(e.streakGrid.size(), 8u);
    const auto root = draw(e, WidgetFamily::systemMedium);
    const auto cells = dayCells(root);
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(indicatorOf(*cells[0]), "fill accent-primary-tint");
    EXPECT_EQ(indicatorOf(*cells[1]), "image icStreakDay");
}

// Both histories start on 1 February and leave Monday 4 March without a record. The repository
// decides which one counts as restorable, and the last expectation requires that they differ, so
// both the dashed and the clear drawing are checked.
TEST_F(WordOfTheDayView, MissedMondayIsDashedOnlyWhenItCanBeRestored) {
    // First streak day 1 February, nothing on Monday 4 March.
    const std::vector<std::vector<std::string>> histories = {{"20240201", "20240303", "20240305"},
                                                             {"20240201"}};
    std::vector<bool> answers;
    for (const auto& days : histories) {
        SCOPED_TRACE(std::to_string(days.size()) + " streak days");
        // Running TearDown and SetUp again gives each history a fresh root, database and image
        // files, so the records of the first history cannot leak into the second.
        TearDown();
        SetUp();
        testing::addStreakDays(days);
        // The test asks the repository directly instead of fixing in advance which history is
        // restorable, and then expects the drawing to agree. A lost Monday draws as "clear".
        const bool restorable = ProgressStreakRepository::shared().isDayRestorable("20240304");
        answers.push_back(restorable);
        WotDEntry e = entry();
        std::map<std::string, bool> records;
        for (const auto& d : days) records[d] = false;
        e.streakGrid = week(records);
        const auto root = draw(e, WidgetFamily::systemLarge);
        const auto cells = dayCells(root);
        ASSERT_EQ(cells.size(), 7u);
        EXPECT_EQ(indicatorOf(*cells[1]), restorable ? "dashed yellow-500" : "clear");
    }
    EXPECT_NE(answers[0], answers[1]) << "both branches should be drawn";
}

TEST_F(WordOfTheDayView, NoStreakRecordsDrawNoIndicatorsAndTheMissedFire) {
    for (const auto family : homeFamilies) {
        SCOPED_TRACE(widgethost::name(family));
        WotDEntry e = entry();
        // No records in the grid and none in the database. The small family has no week strip at
        // all, and every family shows the missed-fire image.
        e.streakGrid = week({});
        const auto root = draw(e, family);
        for (const auto* cell : dayCells(root)) EXPECT_EQ(indicatorOf(*cell), "none");
        EXPECT_EQ(dayCells(root).size(), family == WidgetFamily::systemSmall ? 0u : 7u);
        const auto names = testing::imageNames(root);
        EXPECT_NE(std::find(names.begin(), names.end(), "icFireFirstMissedSmall"), names.end());
    }
}

TEST_F(WordOfTheDayView, UnreadableDatabaseFallsBackQuietly) {
    // Even though entry()'s grid carries records for Monday and Tuesday, every cell falls back to
    // none when the database can't be opened, and the plain first-fire image is drawn instead of
    // failing.
    testing::breakSharedDatabase(root());
    for (const auto family : homeFamilies) {
        SCOPED_TRACE(widgethost::name(family));
        const auto root = draw(entry(), family);
        for (const auto* cell : dayCells(root)) EXPECT_EQ(indicatorOf(*cell), "none");
        const auto names = testing::imageNames(root);
        EXPECT_NE(std::find(names.begin(), names.end(), "icFireFirstSmall"), names.end());
    }
}

TEST_F(WordOfTheDayView, LargeFooterShowsThePreviousWordsOldestFirstWithTheirLinks) {
    const auto root = draw(entry(true), WidgetFamily::systemLarge);
    const auto links = findAll(root, [](const ui::LayoutNode& n) { return n.type == "Link"; });
    // The first link is today's card. The next four are the footer, ordered card4 to card1 from
    // left to right, so footer link i shows word 4 - i.
    ASSERT_EQ(links.size(), 5u);
    EXPECT_EQ(links[0]->linkURL, "widget:///today_l");
    const std::vector<std::string> urls = {"widget:///card4", "widget:///card3", "widget:///card2",
                                           "widget:///card1"};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& link = *links[i + 1];
        SCOPED_TRACE("footer card " + std::to_string(i));
        EXPECT_EQ(link.linkURL, urls[i]);
        // Hit-testing the link's centre must give that link's URL, so no other view may cover it.
        EXPECT_EQ(ui::urlAt(root, centre(link.frame)), urls[i]);
        if (i > 0) {
            EXPECT_GT(link.frame.x, links[i]->frame.x);
        }
        EXPECT_GE(link.frame.y, links[0]->frame.y + links[0]->frame.height);
        // The card under the face is the word at 4 - i; not opened, it stays covered.
        EXPECT_EQ(wordsShown(link), std::vector<int>{static_cast<int>(4 - i)});
        // Only word 0 is opened, so each footer card shows its word's image under the "cardFace"
        // image and nothing else.
        EXPECT_EQ(testing::imageNames(link), std::vector<std::string>{"cardFace"});
    }
    // Today's opened card sits in the upper link, at most 28% of the widget wide.
    EXPECT_EQ(wordsShown(*links[0]), std::vector<int>{0});
    const auto todayCard =
        findAll(*links[0], [](const ui::LayoutNode& n) { return n.type == "GeometryReader"; });
    ASSERT_FALSE(todayCard.empty());
    EXPECT_LE(todayCard.front()->frame.width, 364 * 0.28 + 0.01);

    // The footer band: 126 high at the bottom, "footer" with overlay blending.
    const auto bands =
        findAll(root, [](const ui::LayoutNode& n) { return n.fill && n.fill->token == "footer"; });
    ASSERT_EQ(bands.size(), 1u);
    const auto blends = findAll(root, [](const ui::LayoutNode& n) {
        return n.blendMode == ui::BlendMode::overlay && !n.children.empty() && n.children[0].fill &&
               n.children[0].fill->token == "footer";
    });
    EXPECT_EQ(blends.size(), 1u);
    EXPECT_NEAR(bands.front()->frame.height, 126, 0.01);
    EXPECT_NEAR(bands.front()->frame.y + bands.front()->frame.height, 382, 0.01);
    // The large family sets no widget-wide URL; every tap goes through one of the links.
    EXPECT_EQ(ui::widgetURL(root), std::nullopt);
}

TEST_F(WordOfTheDayView, WidgetURLAndLinkAreasPerFamily) {
    struct Case {
        WidgetFamily family;
        std::optional<std::string> widgetURL;
        std::string link;
        // Points that open `link`: the medium link covers the whole padded content, the large one the
        // whole upper part, its 35-point bands included (the footer starts 126 points above the bottom).
        std::vector<ui::Point> inside;
    };
    // The small family opens through a widget-wide URL. Medium and large have none, and each
    // listed point must hit their today link, including points near the corners.
    const std::vector<Case> cases = {
        {WidgetFamily::systemSmall, "widget:///today_s", "widget:///today_s", {{85, 85}}},
        {WidgetFamily::systemMedium,
         std::nullopt,
         "widget:///today_m",
         {{182, 85}, {5, 5}, {359, 5}, {5, 165}, {359, 165}, {182, 8}}},
        {WidgetFamily::systemLarge,
         std::nullopt,
         "widget:///today_l",
         {{182, 120}, {5, 5}, {359, 5}, {182, 20}, {182, 250}, {5, 250}, {359, 250}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(widgethost::name(c.family));
        const auto root = draw(entry(), c.family);
        EXPECT_EQ(ui::widgetURL(root), c.widgetURL);
        for (const auto& point : c.inside)
            EXPECT_EQ(ui::urlAt(root, point), c.link) << "at " << point.x << "," << point.y << "\n"
                                                      << ui::describe(root);
    }
}

TEST_F(WordOfTheDayView, ScreenReaderLabelsInReadingOrder) {
    const std::string word = "halcyon, adjective: calm and peaceful";
    const std::string week =
        "This week: Sunday; Monday; Tuesday; Wednesday; Thursday; Friday; Saturday";  // no streak yet
    const std::string covered = "Earlier word, not opened yet";
    const struct {
        WidgetFamily family;
        std::vector<std::string> labels;
    } cases[] = {
        {WidgetFamily::systemSmall, {"3-day streak", word}},
        {WidgetFamily::systemMedium, {week, "3-day streak", word}},
        {WidgetFamily::systemLarge, {word, week, "3-day streak", covered, covered, covered, covered}},
    };
    // The order differs per family: the large family reads the word first and then the week, the
    // medium one starts with the week, and the small one has no week. Each of the four earlier,
    // unopened cards adds the same covered label.
    for (const auto& c : cases) {
        const auto root = draw(entry(), c.family);
        EXPECT_EQ(ui::accessibilityLabels(root), c.labels) << widgethost::name(c.family) << "\n"
                                                           << ui::describe(root);
    }
    const auto opened = draw(entry(true, 1), WidgetFamily::systemLarge);
    // With a count of 1 the streak label is "1-day streak"; it is the third label in the large
    // family.
    EXPECT_EQ(ui::accessibilityLabels(opened)[2], "1-day streak");
}

TEST_F(WordOfTheDayView, SmallFamilyKeepsTheLightScheme) {
    for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        // In both schemes the small family's root is forced to light. In medium, the letter "M"
        // keeps its token and is not turned into a scheme-specific colour.
        EXPECT_EQ(draw(entry(), WidgetFamily::systemSmall, scheme).colorScheme, ui::ColorScheme::light);
        const auto medium = draw(entry(), WidgetFamily::systemMedium, scheme);
        const auto letters = findText(medium, "M");
        ASSERT_NE(letters, nullptr);
        // Only the small family forces the scheme; the others resolve their tokens in the host's.
        EXPECT_EQ(letters->text->paragraph.runs.front().colorToken, "accent-secondary");
    }
}

TEST_F(WordOfTheDayView, SmallLayoutPlacesCardBadgeAndText) {
    // Only today has a record, and word 0 is opened with a count of 4.
    testing::addStreakDays({"20240306"});
    const auto root = draw(entry(true, 4), WidgetFamily::systemSmall);
    const auto cards = findAll(root, [](const ui::LayoutNode& n) { return n.type == "GeometryReader"; });
    ASSERT_EQ(cards.size(), 1u);
    // The small family draws exactly one card, 55 by 84.7, at x 16 and below the top inset. The
    // text sits at least 8 below the card and ends above the bottom inset.
    EXPECT_NEAR(cards.front()->frame.width, 55, 0.01);
    EXPECT_NEAR(cards.front()->frame.height, 84.7, 0.01);
    // Leading in its row, centred across it, below the 14 pt top inset.
    EXPECT_NEAR(cards.front()->frame.x, 16, 0.01);
    EXPECT_GE(cards.front()->frame.y, 14 - 0.01);
    const auto* text = findText(root, "halcyon - adj. calm and peaceful");
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->frame.x, 16, 0.01);
    EXPECT_GE(text->frame.y, cards.front()->frame.y + 84.7 + 8 - 0.01);
    EXPECT_LE(text->frame.y + text->frame.height, 170 - 14 + 0.01);
    EXPECT_EQ(text->text->paragraph.lineLimit, 2);
    const auto* count = findText(root, "4");
    ASSERT_NE(count, nullptr);
    const auto* badge = ancestorOf(root, count, "VStack");
    ASSERT_NE(badge, nullptr);
    // The badge's right edge is 16 in from the right side and its top is at the 14 pt inset. The
    // first image drawn is the plain first-fire image.
    EXPECT_NEAR(maxX(badge->frame), 170 - 16, 0.01);
    EXPECT_NEAR(badge->frame.y, 14, 0.01);
    EXPECT_EQ(testing::imageNames(root).front(), "icFireFirstSmall");
}

TEST_F(WordOfTheDayView, ShortEntriesDrawWhatTheyHave) {
    struct Case {
        const char* label;
        std::size_t words;
        std::size_t links;
        std::vector<std::string> footerLinks;
    };
    // The number of footer links is the smaller of the previous words and the links, listed newest
    // link first. For example, five words with two links give card2 and card1, and three words
    // with four links also give card2 and card1.
    const std::vector<Case> cases = {
        {"no words, no links", 0, 0, {}},
        {"one word", 1, 4, {}},
        {"three words, one link", 3, 1, {"widget:///card1"}},
        {"three words", 3, 4, {"widget:///card2", "widget:///card1"}},
        {"five words, two links", 5, 2, {"widget:///card2", "widget:///card1"}},
    };
    for (const auto& c : cases) {
        WotDEntry e = entry();
        e.words.resize(c.words);
        e.cardFeedUrl.resize(c.links);
        e.streakGrid.clear();
        for (const auto family : homeFamilies) {
            SCOPED_TRACE(std::string(c.label) + ", " + std::string(widgethost::name(family)));
            // Every family is laid out so that a short entry is known not to break any of them,
            // but only the large layout is checked.
            const auto root = draw(e, family);
            if (family != WidgetFamily::systemLarge) continue;
            std::vector<std::string> footer;
            for (const auto* link : findAll(root, [](const ui::LayoutNode& n) { return n.type == "Link"; }))
                if (link->linkURL != "widget:///today_l") footer.push_back(*link->linkURL);
            EXPECT_EQ(footer, c.footerLinks);
            // Every present previous word still gets its card.
            const std::size_t previous = c.words > 1 ? c.words - 1 : 0;
            std::size_t covered = 0;
            for (const auto* n :
                 findAll(root, [](const ui::LayoutNode& n) { return n.type == "GeometryReader"; }))
                covered += n->frame.height < 100 ? 1 : 0;
            EXPECT_EQ(covered, previous);
        }
    }
}

// Before the first word is stored, today's slot holds a filler word: no lemma, no meaning, a part of
// speech. Nothing is written for it (no lone " - adj." or "adj."), and nothing for it is spoken.
TEST_F(WordOfTheDayView, AFillerWordWritesNothing) {
    WotDEntry e = entry();
    // All five slots get the filler, so no real lemma or meaning can appear anywhere in the tree.
    e.words.assign(5, WordOfTheDayRepository::fillerWord());
    for (const auto family : homeFamilies) {
        SCOPED_TRACE(std::string(widgethost::name(family)));
        const auto root = draw(e, family);
        for (const auto* n : findAll(root, [](const ui::LayoutNode& n) { return bool(n.text); })) {
            // The check reads each node's text from its JSON form; a node without a "text" value
            // yields an empty string and passes.
            const std::string text = ui::toJson(*n).value("text", "");
            EXPECT_EQ(text.find("adj"), std::string::npos) << text;
            EXPECT_EQ(text.find(" - "), std::string::npos) << text;
        }
        for (const std::string& label : ui::accessibilityLabels(root))
            EXPECT_EQ(label.find("adjective"), std::string::npos) << label;
    }
}

TEST_F(WordOfTheDayView, BackgroundFillsTheWidgetOnEveryVersion) {
    for (const auto family : homeFamilies) {
        // Two OS versions with 4-point safe-area insets. Exactly one WidgetBackground fill must
        // still cover the whole widget from the origin, ignoring the insets.
        for (const ui::OSVersion os : {ui::OSVersion{16, 4, 0}, ui::OSVersion{17, 0, 0}}) {
            SCOPED_TRACE(std::string(widgethost::name(family)) + " on " + std::to_string(os.major));
            ui::Environment env = environment(family);
            env.osVersion = os;
            env.safeAreaInsets = {4, 4, 4, 4};
            const auto root = ui::layoutWidget(WordOfTheDayWidget::content(entry(), env), env);
            const auto backgrounds = findAll(
                root, [](const ui::LayoutNode& n) { return n.fill && n.fill->token == "WidgetBackground"; });
            ASSERT_EQ(backgrounds.size(), 1u);
            const ui::Rect frame = backgrounds.front()->frame;
            EXPECT_NEAR(frame.x, 0, 0.01);
            EXPECT_NEAR(frame.y, 0, 0.01);
            EXPECT_NEAR(frame.width, env.size.width, 0.01);
            EXPECT_NEAR(frame.height, env.size.height, 0.01);
        }
    }
}

TEST_F(WordOfTheDayView, UnknownFamilyDrawsTheLargeLayout) {
    ui::Environment env = environment(WidgetFamily::systemLarge);
    // The size stays that of the large family, but the family name is one the widget does not
    // handle. The first link must be the large family's today link.
    env.family = "accessoryRectangular";
    const auto root = ui::layoutWidget(WordOfTheDayWidget::content(entry(), env), env);
    const auto links = findAll(root, [](const ui::LayoutNode& n) { return n.type == "Link"; });
    ASSERT_FALSE(links.empty());
    EXPECT_EQ(links.front()->linkURL, "widget:///today_l");
}

// Writes PNGs of every family in both schemes to $WOTD_PREVIEW_DIR, for looking at them; skipped otherwise.
TEST_F(WordOfTheDayView, RendersPreviews) {
    const char* dir = std::getenv("WOTD_PREVIEW_DIR");
    // Without the variable the test is skipped, so normal runs write nothing to disk.
    if (!dir) GTEST_SKIP() << "set WOTD_PREVIEW_DIR to write previews";
    testing::addStreakDays({"20240304", "20240305"}, {"20240305"});
    // Replaces the solid test images with illustrations, so the previews look real; the
    // colour-based word matching is not used here.
    for (std::size_t i = 0; i < wordColors.size(); ++i)
        writeFile(imageContainer() / ("4" + std::to_string(i) + "_7_widget.png"),
                  testing::illustrationPng(300, 460, wordColors[i]));
    for (const auto family : homeFamilies) {
        for (const bool opened : {false, true}) {
            for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
                // Opened and unopened entries get different streak counts (12 and 7), so the
                // single and double-digit badge layouts both show up in the previews.
                WotDEntry e = entry(opened, opened ? 12 : 7);
                e.words[0].meaning = "peaceful and calm; an idyllic time remembered with nostalgia";
                const auto root = draw(e, family, scheme);
                const std::string name = std::string(dir) + "/" + std::string(widgethost::name(family)) +
                                         (opened ? "-opened" : "-unopened") +
                                         (scheme == ui::ColorScheme::dark ? "-dark" : "-light") + ".png";
                EXPECT_TRUE(ui::writeFile(name, root, {.scale = 2, .cornerRadius = 22}));
            }
        }
        // Each family also gets a preview with no words and no links, which shows the empty
        // layout.
        WotDEntry empty = entry();
        empty.words.clear();
        empty.cardFeedUrl.clear();
        const std::string name =
            std::string(dir) + "/" + std::string(widgethost::name(family)) + "-empty.png";
        EXPECT_TRUE(ui::writeFile(name, draw(empty, family), {.scale = 2, .cornerRadius = 22}));
    }
}

}  // namespace
}  // namespace wotd
