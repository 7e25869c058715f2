#pragma once

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicEntry.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ConfigurationIntent.h"
#include "platform/widgethost/Timeline.h"
#include "platform/widgethost/TimelineProvider.h"
#include "platform/widgethost/TimelineProviderContext.h"

namespace wotd {

// Answers the random lock-screen widget with the word drawn for the current hour. Every request first
// runs the hourly rotation (WidgetService::refreshLockedRandomWord without reload), then reads the
// "lockedRandomWord" payload back; a payload that is absent or does not decode gives
// fallbackWordPayload(). Stateless, runs on the calling thread, calls each completion once before
// returning, never throws. The context is not read.
struct ClassicRandomProvider {
    using Entry = ClassicEntry;
    using Intent = ConfigurationIntent;

    // As a snapshot, with a new intent.
    ClassicEntry placeholder(const widgethost::TimelineProviderContext& context) const;

    void getSnapshot(const ConfigurationIntent& configuration,
                     const widgethost::TimelineProviderContext& context,
                     const widgethost::Completion<ClassicEntry>& completion) const;

    // One entry dated now; the host asks again after startOfNextHour(now).
    void getTimeline(const ConfigurationIntent& configuration,
                     const widgethost::TimelineProviderContext& context,
                     const widgethost::Completion<widgethost::Timeline<ClassicEntry>>& completion) const;

    static ClassicEntry makeEntry(const ConfigurationIntent& configuration);
};

}  // namespace wotd
