#pragma once

#include <optional>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicEntry.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ConfigurationIntent.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDWidgetDTO.h"
#include "platform/widgethost/Timeline.h"
#include "platform/widgethost/TimelineProvider.h"
#include "platform/widgethost/TimelineProviderContext.h"

namespace wotd {

// What the providers of one-word entries share: every request first brings the provider's payload up to
// date and reads it back, then builds one entry dated now around it; a payload that is absent or does not
// decode gives fallbackWordPayload(). Stateless apart from the payload source, runs on the calling thread,
// calls each completion once before returning, never throws. The context is not read.
class ClassicEntryProvider {
  public:
    using Entry = ClassicEntry;
    using Intent = ConfigurationIntent;
    // Refreshes the payload (without asking the host to reload) and reads it back; nullopt when it is
    // absent or does not decode.
    using PayloadSource = std::optional<WotDWidgetDTO> (*)();

    explicit ClassicEntryProvider(PayloadSource source) : source_(source) {}

    // As a snapshot, with a new intent.
    ClassicEntry placeholder(const widgethost::TimelineProviderContext& context) const;

    void getSnapshot(const ConfigurationIntent& configuration,
                     const widgethost::TimelineProviderContext& context,
                     const widgethost::Completion<ClassicEntry>& completion) const;

    // One entry dated now; the host asks again after startOfNextHour(now).
    void getTimeline(const ConfigurationIntent& configuration,
                     const widgethost::TimelineProviderContext& context,
                     const widgethost::Completion<widgethost::Timeline<ClassicEntry>>& completion) const;

    // The entry every request builds.
    ClassicEntry entry(const ConfigurationIntent& configuration) const;

  private:
    PayloadSource source_;
};

}  // namespace wotd
