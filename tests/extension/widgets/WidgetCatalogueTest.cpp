/*
 * Checks the bundle returned by WidgetBundle_new against a fixed catalogue and against behaviour
 * every declared widget must share. The tests compare each widget's kind, name, description and
 * families in declaration order, and tie content margins to the OS version. They also check that
 * building the bundle creates one store file and asks WidgetCenter for no reloads. With a corrupt
 * database and a garbage shared payload, each widget must still answer placeholder, snapshot and
 * timeline with one entry that serialises and renders. The last test fixes the JSON field names of
 * the WotD, classic and discover entries.
 */
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicEntry.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ConfigurationIntent.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverEntry.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetService.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDEntry.h"
#include "tests/extension/widgets/WidgetTestSupport.h"

namespace wotd {
namespace {

using widgethost::WidgetFamily;

// Home-screen widgets declare the three system sizes in this order; the test compares whole
// vectors, so order counts.
const std::vector<WidgetFamily> home = {WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                                        WidgetFamily::systemLarge};
// Lock-screen widgets declare only the rectangular accessory family.
const std::vector<WidgetFamily> lock = {WidgetFamily::accessoryRectangular};

struct Declared {
    const char* kind;
    const char* name;
    const char* description;
    std::vector<WidgetFamily> families;
};

const std::vector<Declared> catalogue = {
    {"WordOfTheDayWidget", "Word of the Day", "Never miss the word of the day.", home},
    {"DiscoverWidget", "Study discovered words",
     "Words that you discovered will randomly appear in this widget.", home},
    {"ClassicWordOfTheDay", "Learn words via widget",
     "Discover today\xE2\x80\x99s word and its meaning with this widget.", home},
    {"LockscreenRandomWidget", "New words via widget", "This widget updates with new words over time.", lock},
    {"LockscreenWidget", "Learn words via widget",
     "Discover today\xE2\x80\x99s word and its meaning with this widget.", lock},
};

class WidgetCatalogueTest : public widget_test::WidgetTest {};

TEST_F(WidgetCatalogueTest, BundleDeclaresTheFiveWidgetsInOrder) {
    const auto bundle = WidgetBundle_new{}.body();
    // This is an ASSERT so a size mismatch stops the test before the indexed loop can run past
    // either vector.
    ASSERT_EQ(bundle.widgets.size(), catalogue.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const auto& widget = bundle.widgets[i];
        const auto& expected = catalogue[i];
        SCOPED_TRACE(expected.kind);
        EXPECT_EQ(widget.kind(), expected.kind);
        EXPECT_EQ(widget.displayName().key, expected.name);
        EXPECT_EQ(widget.description().key, expected.description);
        EXPECT_EQ(widget.supportedFamilies(), expected.families);
        for (WidgetFamily family : widgethost::allWidgetFamilies) {
            const bool placeable = widget.supports(family);
            // A lock widget must support exactly the accessory families, and a home widget exactly
            // the others. For example, a home widget with systemSmall has isAccessoryFamily false
            // and families == lock false; the two compare equal, so it must be placeable.
            EXPECT_EQ(placeable, widgethost::isAccessoryFamily(family) == (expected.families == lock))
                << name(family);
            // A placeholder asked for a family the widget does not support must come back
            // unanswered, so answered() has to match supports().
            const auto answer = widget.placeholder({.family = family});
            EXPECT_EQ(answer.answered(), placeable)
                << name(family) << ": " << widgethost::name(answer.status);
        }
    }
}

// The cases straddle 17.0.0: 16.9.9 keeps the margins and 17.0.0 switches them off.
TEST_F(WidgetCatalogueTest, ContentMarginsAreSwitchedOffFromVersion17) {
    const struct {
        widgethost::OSVersion os;
        bool disabled;
    } cases[] = {
        {{16, 4, 0}, false}, {{16, 9, 9}, false}, {{17, 0, 0}, true}, {{17, 2, 1}, true}, {{18, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os.toString());
        setOS(c.os);
        // The bundle is rebuilt after each setOS, so each case checks widgets created under that
        // version.
        for (const auto& widget : WidgetBundle_new{}.body().widgets)
            EXPECT_EQ(widget.contentMarginsDisabled(), c.disabled) << widget.kind();
    }
}

TEST_F(WidgetCatalogueTest, BuildingTheBundleOnlyCreatesTheDiscoverStore) {
    (void)WidgetBundle_new{}.body();
    std::vector<std::string> files;
    // Walking the container's parent would also reveal files created next to the container;
    // directories are listed as entries too.
    for (const auto& e : std::filesystem::recursive_directory_iterator(container().parent_path()))
        files.push_back(std::filesystem::relative(e.path(), container().parent_path()).string());
    // Directory iteration order is unspecified, so the list is sorted before comparing.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"group.com.quenlo.en.v2",
                                               "group.com.quenlo.en.v2/WordOfTheDay.sqlite"}));
    // Building the bundle must not queue any timeline reload request.
    EXPECT_TRUE(widgethost::WidgetCenter::shared().requests().empty());
}

TEST_F(WidgetCatalogueTest, EveryWidgetAnswersEveryRequestWithOneSerialisableEntry) {
    // Both shared sources are made unreadable, yet every request below must still be answered.
    corruptDatabase();
    storeBytes("garbage", Shared::Keys::todayWordWidget);
    const auto bundle = WidgetBundle_new{}.body();
    for (const auto& widget : bundle.widgets) {
        SCOPED_TRACE(widget.kind());
        // The first declared family is always supported, so an unanswered request can only come
        // from the provider.
        const widgethost::TimelineProviderContext context{.family = widget.supportedFamilies().front()};
        const auto intent = widget.makeIntent();
        for (const auto& answer : {widget.placeholder(context), widget.snapshot(*intent, context),
                                   widget.timeline(*intent, context)}) {
            SCOPED_TRACE(widgethost::name(answer.request));
            ASSERT_TRUE(answer.answered()) << widgethost::name(answer.status) << " " << answer.error;
            ASSERT_EQ(answer.entries.size(), 1u);
            const auto json = answer.entries[0].json();
            EXPECT_TRUE(json.contains("date"));
            // The default intent serialises as an empty object.
            EXPECT_EQ(json.at("configuration"), nlohmann::ordered_json::object());
            EXPECT_TRUE(widget.render(answer.entries[0], ui::Environment{}));
        }
    }
}

TEST_F(WidgetCatalogueTest, EntriesSerialiseWithTheirFieldNames) {
    setZone("Asia/Kolkata");
    // The instant 09:07:12Z is shown in the Kolkata zone as 14:37:12+05:30, so entry dates
    // serialise in the current zone with its offset.
    const foundation::Date date = widget_test::instant("2024-03-06T09:07:12Z");

    WotDEntry wotd;
    wotd.date = date;
    // The image is nullopt, so no "image" member is written; PartOfSpeech::adjective serialises as
    // the number 1.
    wotd.words = {WidgetWord{"halcyon", "calm", "images/1/widget", std::nullopt, "20240306",
                             PartOfSpeech::adjective, false, true}};
    wotd.reservedTitle = "Reveal today\xE2\x80\x99s word";
    wotd.reservedSubtitle = "Protect your streak";
    wotd.userStreakCount = 4;
    // Hint members serialise as their enumerator names.
    wotd.hint = {ProgressStreakType::third, ProgressStreakType::spark};
    // A grid day without a streak omits the "streak" key instead of writing null.
    wotd.streakGrid = {WeekDayStreak{"S", "20240303", std::nullopt},
                       WeekDayStreak{"M", "20240304", StreakModel{"20240304", true, false}}};
    wotd.cardFeedUrl = {"widget:///card1"};
    EXPECT_EQ(toJSON(wotd), nlohmann::ordered_json::parse(R"({
        "date": "2024-03-06T14:37:12+05:30",
        "configuration": {},
        "words": [{"lemma": "halcyon", "meaning": "calm", "imagePath": "images/1/widget", "date": "20240306",
                   "partOfSpeech": 1, "isPlaceholder": false, "isOpened": true}],
        "reservedTitle": "Reveal today\u2019s word",
        "reservedSubtitle": "Protect your streak",
        "userStreakCount": 4,
        "hint": {"current": "third", "restorable": "spark"},
        "streakGrid": [{"weekday": "S", "shortDate": "20240303"},
                       {"weekday": "M", "shortDate": "20240304",
                        "streak": {"shortDate": "20240304", "isSynced": true, "isRestored": false}}],
        "cardFeedUrl": ["widget:///card1"]
    })"));
    // Resetting restorable drops its key from "hint" rather than writing null.
    wotd.hint.restorable.reset();
    EXPECT_EQ(toJSON(wotd).at("hint"), nlohmann::ordered_json::parse(R"({"current": "third"})"));

    // The fallback payload's six strings appear under "word", with empty illustrationUrl,
    // shortDate and vibe.
    const ClassicEntry classic{date, {}, fallbackWordPayload()};
    EXPECT_EQ(toJSON(classic), nlohmann::ordered_json::parse(R"({
        "date": "2024-03-06T14:37:12+05:30",
        "configuration": {},
        "word": {"lemma": "Word of the day", "illustrationUrl": "", "partOfSpeech": "n.",
                 "definition": "Tap to open the app and refresh", "shortDate": "", "vibe": ""}
    })"));

    // The literal is a well-formed UUID, so value() cannot fail; the id is written back in the
    // same uppercase form.
    const auto id = foundation::UUID::parse("0F8FAD5B-D9CB-469F-A165-70867728950E").value();
    // Positional fields follow the JSON member order: date, configuration, words, discoveredCount
    // and the three reserved texts. The word's nullopt vibe is left out of its object.
    const DiscoverEntry discover{date,
                                 {},
                                 {ApiWord{id, "deft", "skilful", "adj.", std::nullopt}},
                                 1,
                                 "Discovered",
                                 "Nothing here yet",
                                 "Start discovering new words"};
    EXPECT_EQ(toJSON(discover), nlohmann::ordered_json::parse(R"({
        "date": "2024-03-06T14:37:12+05:30",
        "configuration": {},
        "words": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "lemma": "deft", "meaning": "skilful",
                   "partOfSpeech": "adj."}],
        "discoveredCount": 1,
        "reservedTitle": "Discovered",
        "reservedInfoTitle": "Nothing here yet",
        "reservedInfoSubtitle": "Start discovering new words"
    })"));
}

}  // namespace
}  // namespace wotd
