#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicProvider.h"

#include <utility>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ReloadDates.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetService.h"
#include "platform/foundation/Clock.h"

namespace wotd {

ClassicEntry ClassicProvider::makeEntry(const ConfigurationIntent& configuration) {
    WidgetService::refreshTodayWordWidget(false);
    ClassicEntry entry;
    entry.word = Shared::todayWordWidget().value_or(fallbackWordPayload());
    entry.date = foundation::Clock::now();
    entry.configuration = configuration;
    return entry;
}

ClassicEntry ClassicProvider::placeholder(const widgethost::TimelineProviderContext&) const {
    return makeEntry(ConfigurationIntent());
}

void ClassicProvider::getSnapshot(const ConfigurationIntent& configuration,
                                  const widgethost::TimelineProviderContext&,
                                  const widgethost::Completion<ClassicEntry>& completion) const {
    completion(makeEntry(configuration));
}

void ClassicProvider::getTimeline(
    const ConfigurationIntent& configuration, const widgethost::TimelineProviderContext&,
    const widgethost::Completion<widgethost::Timeline<ClassicEntry>>& completion) const {
    widgethost::Timeline<ClassicEntry> timeline;
    timeline.entries.push_back(makeEntry(configuration));
    timeline.policy = widgethost::TimelineReloadPolicy::after(startOfNextHour(foundation::Clock::now()));
    completion(std::move(timeline));
}

}  // namespace wotd
