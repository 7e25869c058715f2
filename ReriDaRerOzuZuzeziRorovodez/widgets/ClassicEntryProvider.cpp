#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicEntryProvider.h"

#include <utility>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ReloadDates.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetService.h"
#include "platform/foundation/Clock.h"

namespace wotd {

ClassicEntry ClassicEntryProvider::entry(const ConfigurationIntent& configuration) const {
    ClassicEntry entry;
    entry.word = source_().value_or(fallbackWordPayload());
    entry.date = foundation::Clock::now();
    entry.configuration = configuration;
    return entry;
}

ClassicEntry ClassicEntryProvider::placeholder(const widgethost::TimelineProviderContext&) const {
    return entry(ConfigurationIntent());
}

void ClassicEntryProvider::getSnapshot(const ConfigurationIntent& configuration,
                                       const widgethost::TimelineProviderContext&,
                                       const widgethost::Completion<ClassicEntry>& completion) const {
    completion(entry(configuration));
}

void ClassicEntryProvider::getTimeline(
    const ConfigurationIntent& configuration, const widgethost::TimelineProviderContext&,
    const widgethost::Completion<widgethost::Timeline<ClassicEntry>>& completion) const {
    widgethost::Timeline<ClassicEntry> timeline;
    timeline.entries.push_back(entry(configuration));
    timeline.policy = widgethost::TimelineReloadPolicy::after(startOfNextHour(foundation::Clock::now()));
    completion(std::move(timeline));
}

}  // namespace wotd
