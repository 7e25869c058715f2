#pragma once

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ConfigurationIntent.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDEntry.h"
#include "platform/widgethost/Timeline.h"
#include "platform/widgethost/TimelineProvider.h"
#include "platform/widgethost/TimelineProviderContext.h"

namespace wotd {

// Answers the word-of-the-day widget. Stateless: every request reads the shared database afresh, on the
// calling thread, and hands its answer to the completion once before returning. Never throws: a shared
// database that is missing, locked, corrupt or from a newer version gives five filler words, streak 0,
// hint `second` and an empty week grid. The context is not read.
struct WordOfTheDayProvider {
    using Entry = WotDEntry;
    using Intent = ConfigurationIntent;

    // The same entry as a snapshot, with a new intent.
    WotDEntry placeholder(const widgethost::TimelineProviderContext& context) const;

    void getSnapshot(const ConfigurationIntent& configuration,
                     const widgethost::TimelineProviderContext& context,
                     const widgethost::Completion<WotDEntry>& completion) const;

    // One entry dated now; the host asks again after nextFullHour(now).
    void getTimeline(const ConfigurationIntent& configuration,
                     const widgethost::TimelineProviderContext& context,
                     const widgethost::Completion<widgethost::Timeline<WotDEntry>>& completion) const;

    // The entry of the current moment for that intent.
    static WotDEntry makeEntry(const ConfigurationIntent& configuration);
};

}  // namespace wotd
