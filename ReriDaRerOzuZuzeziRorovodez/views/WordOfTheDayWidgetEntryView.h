#pragma once

// The word-of-the-day widget. Every family shows today's word (`entry.words[0]`) as a card with its lemma
// and definition, and the streak badge (fire image and streak count); medium and large add the week strip,
// large adds a footer with the cards of the four previous words. Text colours follow whether today's word
// is opened: white and white 50% once it is, "accent-secondary" and "accent-secondary-50" before.
//
// Drawing reads the shared database (the fire image, the first streak day and the restorable test of the
// week strip); a database that cannot be read draws as one without streak records would, except that the
// fire image then keeps its plain (not missed) form. An entry with fewer words or feed links than usual
// draws what it has: no words draws today's slot as an empty, unopened word; a missing previous word
// leaves its footer slot empty; a missing feed link leaves its card without a link area. A day key that
// the week grid holds twice (the long day of a clock change) gets one cell, the first.

#include <functional>
#include <optional>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/storage/WeekDayStreak.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDEntry.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/widgethost/WidgetFamily.h"

namespace wotd {

struct WordOfTheDayWidgetEntryView {
    WotDEntry entry;
    // systemSmall and systemMedium have their own layouts; every other family draws the large one.
    widgethost::WidgetFamily family = widgethost::WidgetFamily::systemSmall;

    // Reads the shared database and the clock (today's day key) each time it is called.
    ui::Element body(const ui::Environment& environment) const;
};

// The streak badge stacks its fire image over the count: trailing once the count has two digits or more
// (greater than 9), centred otherwise.
ui::HorizontalAlignment streakBadgeAlignment(int userStreakCount);

// What a day cell of the week strip shows under its weekday letter.
enum class DayIndicator {
    none,               // no streak record at all
    beforeFirstStreak,  // filled "accent-primary-tint" circle
    today,              // thin "orange-500" outline
    streakDay,          // "icStreakDay"
    savedStreak,        // "icSavedStreak": the day's record was restored
    lost,               // clear: a past day missed for good
    open,  // dashed "yellow-500" outline: a later day, or a missed day that can still be restored
};

// The indicator of `cell`, the first rule that holds winning: no first streak day → none; before the first
// streak day → beforeFirstStreak; today → today (even with a record); a record → savedStreak or streakDay;
// a past day that `isDayRestorable` rejects → lost; otherwise open. Day keys compare as text;
// `isDayRestorable` is asked only for past days without a record.
DayIndicator dayIndicator(const WeekDayStreak& cell, const std::optional<std::string>& firstStreakShortDate,
                          const std::string& today,
                          const std::function<bool(const std::string&)>& isDayRestorable);

}  // namespace wotd
