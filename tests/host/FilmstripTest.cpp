// What the demo's filmstrips show at each step: the timeline asked at the start, asked again at the reload
// date its policy names, and the last entry due at each step.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/Filmstrip.h"

namespace {

using foundation::Date;
using host::Filmstrip;
using host::TimelineDates;
using widgethost::TimelineReloadPolicy;

constexpr double hour = 3600;
const Date start{1772442000};  // 2026-03-02T09:00:00Z

Date at(double hours) {
    return start.addingTimeInterval(hours * hour);
}

// (timeline, entry) shown at each step.
std::vector<std::pair<std::size_t, std::size_t>> shown(const Filmstrip& strip) {
    std::vector<std::pair<std::size_t, std::size_t>> result;
    for (const Filmstrip::Step& step : strip.steps) result.emplace_back(step.timeline, step.entry);
    return result;
}

TEST(Filmstrip, AsksAgainWhenThePolicySaysAndShowsTheEntryDueAtEachStep) {
    const struct {
        const char* name;
        // The answer asked at a time (hours from the start) by the hours of its entries and its policy.
        std::function<TimelineDates(double)> answer;
        std::vector<double> reloads;  // hours from the start
        std::vector<std::pair<std::size_t, std::size_t>> shown;
    } cases[] = {
        {"after: a new timeline at the named date, not before",
         [](double asked) {
             return TimelineDates{{at(asked)}, TimelineReloadPolicy::after(at(asked + 2.5))};
         },
         {0, 2.5},
         {{0, 0}, {0, 0}, {0, 0}, {1, 0}}},
        {"atEnd: the later entries take over, then the last one's date asks again",
         [](double asked) {
             return TimelineDates{{at(asked), at(asked + 1), at(asked + 2)}, TimelineReloadPolicy::atEnd()};
         },
         {0, 2},
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"never: the first timeline for the whole span, entries not yet due show the first",
         [](double asked) {
             return TimelineDates{{at(asked + 1.5), at(asked + 2.5)}, TimelineReloadPolicy::never()};
         },
         {0},
         {{0, 0}, {0, 0}, {0, 0}, {0, 1}}},
        {"a reload date in the past asks a minute later, not at once for ever",
         [](double asked) {
             return TimelineDates{{at(asked)}, TimelineReloadPolicy::after(at(-1))};
         },
         {},  // checked below: every minute
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> asked;
        const Filmstrip strip = host::planFilmstrip(start, 4 * hour, hour, [&](Date when) {
            asked.push_back(when.timeIntervalSince(start) / hour);
            return std::optional<TimelineDates>(c.answer(asked.back()));
        });
        ASSERT_EQ(strip.steps.size(), 4u);
        EXPECT_EQ(strip.steps[3].at, at(3));
        EXPECT_EQ(strip.reloads.size(), asked.size());
        if (c.reloads.empty()) {
            // Every minute up to the last step at 3 h.
            EXPECT_EQ(asked.size(), 181u);
            continue;
        }
        EXPECT_EQ(asked, c.reloads);
        EXPECT_EQ(shown(strip), c.shown);
        // Each reload is marked on the first step that shows its timeline.
        std::size_t marked = 0;
        for (const Filmstrip::Step& step : strip.steps) {
            for (Date reload : step.reloads) EXPECT_LE(reload, step.at);
            marked += step.reloads.size();
        }
        EXPECT_EQ(marked, strip.reloads.size());
    }
}

TEST(Filmstrip, KeepsTheTimelineItHasWhenALaterRequestGetsNoAnswer) {
    int requests = 0;
    const Filmstrip strip =
        host::planFilmstrip(start, 3 * hour, hour, [&](Date when) -> std::optional<TimelineDates> {
            if (requests++ > 0) return std::nullopt;
            return TimelineDates{{when}, TimelineReloadPolicy::after(when.addingTimeInterval(hour))};
        });
    EXPECT_EQ(requests, 2);  // not asked again after the failure
    EXPECT_EQ(strip.reloads.size(), 1u);
    EXPECT_EQ(shown(strip), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {0, 0}, {0, 0}}));

    const Filmstrip none =
        host::planFilmstrip(start, 3 * hour, hour, [](Date) { return std::optional<TimelineDates>(); });
    EXPECT_TRUE(none.steps.empty());
    EXPECT_TRUE(none.reloads.empty());
}

}  // namespace
