/*
 * Works out what a widget shows at each step of a simulated span by asking for timelines through
 * the caller's `ask` callback. The first answer is taken at `start`. At each step, every reload
 * that has come due is asked for before the step is recorded. Each step records which timeline is
 * current, which entry of it applies, and the reloads made since the previous step.
 */
#include "host/Filmstrip.h"

#include <algorithm>

namespace host {

namespace {

// A widget whose every answer names a reload date a minute on could still ask this often over a long
// span; the host would not keep asking it for ever either.
constexpr std::size_t maxReloads = 2000;

// Callers pass only timelines with at least one entry, which max_element needs. The result is
// never earlier than a minute after `askedAt`: for example, a policy `after` askedAt + 10s becomes
// askedAt + 60s.
std::optional<foundation::Date> reloadDate(const TimelineDates& timeline, foundation::Date askedAt) {
    std::optional<foundation::Date> date;
    switch (timeline.policy.kind) {
        case widgethost::TimelineReloadPolicy::Kind::atEnd:
            date = *std::max_element(timeline.entries.begin(), timeline.entries.end());
            break;
        case widgethost::TimelineReloadPolicy::Kind::after:
            date = timeline.policy.date;
            break;
        case widgethost::TimelineReloadPolicy::Kind::never:
            return std::nullopt;
    }
    return std::max(*date, askedAt.addingTimeInterval(60));
}

}  // namespace

Filmstrip planFilmstrip(foundation::Date start, double spanSeconds, double stepSeconds,
                        const AskTimeline& ask) {
    Filmstrip strip;
    std::optional<TimelineDates> current = ask(start);
    if (!current || current->entries.empty()) return strip;
    strip.reloads.push_back(start);
    std::optional<foundation::Date> next = reloadDate(*current, start);
    std::vector<foundation::Date> pending = {start};
    // Example: a step of 60 and a span of 180 give steps at start, start + 60 and start + 120; a
    // reload due at start + 60 is asked for just before the second step is recorded.
    for (std::size_t i = 0; static_cast<double>(i) * stepSeconds < spanSeconds; ++i) {
        const foundation::Date at = start.addingTimeInterval(static_cast<double>(i) * stepSeconds);
        // Several reloads can fall due before one step. maxReloads stops the asking once that many
        // timelines, including the first, have been asked for.
        while (next && *next <= at && strip.reloads.size() < maxReloads) {
            const foundation::Date askedAt = *next;
            std::optional<TimelineDates> answer = ask(askedAt);
            if (!answer || answer->entries.empty()) {
                next.reset();
                break;
            }
            current = std::move(answer);
            strip.reloads.push_back(askedAt);
            pending.push_back(askedAt);
            next = reloadDate(*current, askedAt);
        }
        Filmstrip::Step step{.at = at, .timeline = strip.reloads.size() - 1};
        // The scan covers every entry and keeps the highest index dated at or before `at`, in
        // answer order. When no entry is due yet, it stays at 0.
        for (std::size_t e = 0; e < current->entries.size(); ++e)
            if (current->entries[e] <= at) step.entry = e;
        step.reloads = std::move(pending);
        pending.clear();
        strip.steps.push_back(std::move(step));
    }
    return strip;
}

}  // namespace host
