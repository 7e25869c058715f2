#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayProvider.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "ReriDaRerOzuZuzeziRorovodez/progress/ProgressStreakRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/StreakRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/WordOfTheDayRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ReloadDates.h"
#include "platform/foundation/Clock.h"

namespace wotd {

namespace {

std::vector<WidgetWord> fillerWords() {
    return std::vector<WidgetWord>(WordOfTheDayRepository::widgetWordCount,
                                   WordOfTheDayRepository::fillerWord());
}

// The repositories already read a broken database as an empty one; this boundary also covers anything
// else they might throw, so that the host always gets an entry.
std::vector<WidgetWord> widgetWords() {
    try {
        auto words = WordOfTheDayRepository::shared().fetchWidgetWords();
        if (words.size() == WordOfTheDayRepository::widgetWordCount) return words;
    } catch (const std::exception&) {
    }
    return fillerWords();
}

int streakCount() {
    try {
        return std::max(0, StreakRepository::shared().currentStreakCount());
    } catch (const std::exception&) {
        return 0;
    }
}

WotDEntry::Hint hint() {
    WotDEntry::Hint out;
    try {
        const ProgressStreakHint reported = ProgressStreakRepository::shared().widgetHint();
        out.current = reported.current.value_or(ProgressStreakType::second);
        out.restorable = reported.restorable;
    } catch (const std::exception&) {
        out = {};
    }
    return out;
}

std::vector<WeekDayStreak> streakGrid() {
    try {
        return StreakRepository::shared().weekStreaks(WeekStart::sunday, foundation::Clock::now());
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

WotDEntry WordOfTheDayProvider::makeEntry(const ConfigurationIntent& configuration) {
    WotDEntry entry;
    entry.words = widgetWords();
    std::reverse(entry.words.begin(), entry.words.end());
    entry.date = foundation::Clock::now();
    entry.reservedTitle = "Reveal today\u2019s word";
    entry.reservedSubtitle = "Protect your streak";
    entry.cardFeedUrl = {"widget:///card1", "widget:///card2", "widget:///card3", "widget:///card4"};
    entry.configuration = configuration;
    entry.userStreakCount = streakCount();
    entry.hint = hint();
    entry.streakGrid = streakGrid();
    return entry;
}

WotDEntry WordOfTheDayProvider::placeholder(const widgethost::TimelineProviderContext&) const {
    return makeEntry(ConfigurationIntent());
}

void WordOfTheDayProvider::getSnapshot(const ConfigurationIntent& configuration,
                                       const widgethost::TimelineProviderContext&,
                                       const widgethost::Completion<WotDEntry>& completion) const {
    completion(makeEntry(configuration));
}

void WordOfTheDayProvider::getTimeline(
    const ConfigurationIntent& configuration, const widgethost::TimelineProviderContext&,
    const widgethost::Completion<widgethost::Timeline<WotDEntry>>& completion) const {
    const foundation::Date reload = nextFullHour(foundation::Clock::now());
    widgethost::Timeline<WotDEntry> timeline;
    timeline.entries.push_back(makeEntry(configuration));
    timeline.policy = widgethost::TimelineReloadPolicy::after(reload);
    completion(std::move(timeline));
}

}  // namespace wotd
