#pragma once

#include <utility>

#include "platform/objectstore/ReadScope.h"
#include "platform/widgethost/TimelineProvider.h"

namespace wotd {

// A provider whose every request reads the shared database in one read transaction: the repositories
// a request goes through each open the file, and without the scope the main application could commit
// between two of their reads and the answer would mix two states of the file.
template <widgethost::TimelineProvider P>
struct ReadScopedProvider {
    using Entry = typename P::Entry;
    using Intent = typename P::Intent;

    P provider;

    Entry placeholder(const widgethost::TimelineProviderContext& context) const {
        objectstore::ReadScope scope;
        return provider.placeholder(context);
    }
    void getSnapshot(const Intent& intent, const widgethost::TimelineProviderContext& context,
                     const widgethost::Completion<Entry>& completion) const {
        objectstore::ReadScope scope;
        provider.getSnapshot(intent, context, completion);
    }
    void getTimeline(const Intent& intent, const widgethost::TimelineProviderContext& context,
                     const widgethost::Completion<widgethost::Timeline<Entry>>& completion) const {
        objectstore::ReadScope scope;
        provider.getTimeline(intent, context, completion);
    }
};

}  // namespace wotd
