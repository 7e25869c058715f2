/*
 * Checks that a widget request made through declareWidget reads the shared database as it was when
 * the request began, even if the application commits partway through. TwoReadsProvider counts
 * StreakObject rows twice per request and calls a callback between the two counts. In this test
 * the callback writes one more streak day through a separately opened application connection. For
 * each of the placeholder, snapshot and timeline requests, the entry must report the same count
 * before and after the commit, while a fresh open after the request must see the new row.
 */
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ReadScopedProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetDeclaration.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Element.h"
#include "tests/extension/widgets/WidgetTestSupport.h"

namespace wotd {
namespace {

// What one request read: the streak days, before and after the application committed one more.
struct CountEntry {
    // Set from Clock::now when read() builds the entry; toJSON below leaves it out, so a
    // serialised entry carries only the two counts.
    foundation::Date date;
    std::size_t before = 0;
    std::size_t after = 0;
};
nlohmann::ordered_json toJSON(const CountEntry& e) {
    return {{"before", e.before}, {"after", e.after}};
}

// Reads the shared database twice through two opens, as a widget request going through two
// repositories does; `between` runs between the reads.
struct TwoReadsProvider {
    using Entry = CountEntry;
    using Intent = ConfigurationIntent;
    // Called once per read(), between the two counts; an empty std::function here would throw
    // bad_function_call.
    std::function<void()> between;

    // Each call opens the database anew instead of reusing a connection, so the two counts in
    // read() come from separate opens.
    static std::size_t streakDays() { return SharedDatabaseManager::openDatabase().objects<StreakObject>().count(); }
    CountEntry read() const {
        CountEntry e{foundation::Clock::now()};
        e.before = streakDays();
        between();
        e.after = streakDays();
        return e;
    }
    // The placeholder also goes through read(), so all three request kinds take the same two-read
    // path.
    CountEntry placeholder(const widgethost::TimelineProviderContext&) const { return read(); }
    void getSnapshot(const Intent&, const widgethost::TimelineProviderContext&,
                     const widgethost::Completion<CountEntry>& completion) const {
        completion(read());
    }
    void getTimeline(const Intent&, const widgethost::TimelineProviderContext&,
                     const widgethost::Completion<widgethost::Timeline<CountEntry>>& completion) const {
        widgethost::Timeline<CountEntry> timeline;
        // Exactly one entry, which the test reads at index 0.
        timeline.entries.push_back(read());
        completion(std::move(timeline));
    }
};

StreakObject day(const std::string& shortDate) {
    StreakObject s;
    s.shortDate = shortDate;
    return s;
}

class ReadScopedProviderTest : public widget_test::WidgetTest {};

TEST_F(ReadScopedProviderTest, ACommitBetweenTwoReadsOfOneRequestIsNotSeenByIt) {
    // One stored day, so the first request must see a count of 1 both before and after.
    store(day("20240305"));
    // The application's connection, which commits while the widget's request is being answered.
    auto application = SharedDatabaseManager::openDatabase();
    // Numbers the added days, so the first commit adds "20240401", the second "20240402" and the
    // third "20240403", each with a distinct shortDate.
    int commits = 0;
    const TwoReadsProvider provider{[&] {
        StreakObject next = day("2024040" + std::to_string(++commits));
        application.write([&] { application.add(next); });
    }};
    const widgethost::AnyWidget widget = declareWidget(
        "TwoReads", provider, [](const CountEntry&) { return ui::Text::verbatim("reads"); },
        WidgetGalleryInfo{"Two reads", "Reads twice.", homeScreenFamilies});
    const widgethost::TimelineProviderContext context{widgethost::WidgetFamily::systemSmall, {170, 170}, false};
    const ConfigurationIntent intent;

    const struct {
        const char* request;
        std::function<widgethost::WidgetAnswer()> ask;
    } requests[] = {
        {"placeholder", [&] { return widget.placeholder(context); }},
        {"snapshot", [&] { return widget.snapshot(intent, context); }},
        {"timeline", [&] { return widget.timeline(intent, context); }},
    };
    // Tracks the rows in the file. Each request commits exactly one row, so the count goes 1 to 2
    // after placeholder, 3 after snapshot and 4 after timeline.
    std::size_t stored = 1;
    for (const auto& r : requests) {
        SCOPED_TRACE(r.request);
        const widgethost::WidgetAnswer answer = r.ask();
        ASSERT_TRUE(answer.answered()) << answer.error;
        const CountEntry* entry = answer.entries.at(0).get<CountEntry>();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->before, stored);
        // Equal counts show that the commit made during the request stayed invisible to it.
        EXPECT_EQ(entry->after, stored) << "the request saw the application's commit";
        ++stored;
        // The next request reads the file as it is now.
        EXPECT_EQ(TwoReadsProvider::streakDays(), stored);
    }
}

}  // namespace
}  // namespace wotd
