#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/widgethost/TimelineReloadPolicy.h"

namespace host {

// What the host keeps of one timeline answer to know what to show and when to ask again.
struct TimelineDates {
    std::vector<foundation::Date> entries;  // in the answer's order; at least one
    widgethost::TimelineReloadPolicy policy;
};

// What a widget shows at each step of a simulated span, as the host works it out: it asks for a timeline
// at the start, keeps it until the reload date its policy names (atEnd: the last entry's date; after: that
// date; never: not again), and shows the last entry dated at or before the instant (the first entry
// before any of them is due).
struct Filmstrip {
    struct Step {
        foundation::Date at;
        std::size_t timeline = 0;  // index into `reloads`: the timeline asked at that reload
        std::size_t entry = 0;     // index into that timeline's entries
        std::vector<foundation::Date>
            reloads;  // timelines asked since the step before (the first: at the start)
    };
    std::vector<foundation::Date> reloads;  // when a timeline was asked; the first is the start
    std::vector<Step> steps;                // at start, start + step, ... while before start + span
};

// The answer to a timeline request at an instant, or nothing when the widget gave none.
using AskTimeline = std::function<std::optional<TimelineDates>(foundation::Date)>;

// The steps from `start` every `stepSeconds` while before `start + spanSeconds`. A reload date not later
// than the request that named it is taken as a minute after it, so that a widget cannot make the host ask
// without end. When a later request gets no answer the host keeps showing the timeline it has. Empty (no
// steps) when the first request gets no answer.
Filmstrip planFilmstrip(foundation::Date start, double spanSeconds, double stepSeconds,
                        const AskTimeline& ask);

}  // namespace host
