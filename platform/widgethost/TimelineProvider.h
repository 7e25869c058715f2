#pragma once

#include <concepts>
#include <functional>

#include "platform/widgethost/Intent.h"
#include "platform/widgethost/Timeline.h"
#include "platform/widgethost/TimelineEntry.h"
#include "platform/widgethost/TimelineProviderContext.h"

namespace widgethost {

// How a provider hands over an answer. A provider calls it exactly once, before the request
// returns; the host treats anything else as no answer (see ProviderRequest.h).
template <class T>
using Completion = std::function<void(T)>;

// What the host asks of a widget's provider. `Entry` is the entry type the provider builds,
// `Intent` the configuration intent it is asked with.
//   placeholder(context)                    returns an entry at once
//   getSnapshot(intent, context, completion) hands one entry to the completion
//   getTimeline(intent, context, completion) hands one Timeline<Entry> to the completion
template <class P>
concept TimelineProvider = std::copy_constructible<P> && TimelineEntry<typename P::Entry> &&
    WidgetIntent<typename P::Intent> &&
    requires(const P& provider, const typename P::Intent& intent, const TimelineProviderContext& context,
             const Completion<typename P::Entry>& entryCompletion,
             const Completion<Timeline<typename P::Entry>>& timelineCompletion) {
    { provider.placeholder(context) } -> std::same_as<typename P::Entry>;
    provider.getSnapshot(intent, context, entryCompletion);
    provider.getTimeline(intent, context, timelineCompletion);
};

}  // namespace widgethost
