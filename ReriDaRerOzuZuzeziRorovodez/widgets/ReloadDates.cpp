#include "ReriDaRerOzuZuzeziRorovodez/widgets/ReloadDates.h"

#include "platform/foundation/Calendar.h"

namespace wotd {

using foundation::Calendar;
using foundation::Date;

Date nextFullHour(Date now) {
    const Calendar calendar = Calendar::current();
    foundation::DateComponents matching;
    matching.minute = 0;
    matching.second = 0;
    const auto next =
        calendar.nextDate(now, matching, Calendar::MatchingPolicy::nextTime,
                          Calendar::RepeatedTimePolicy::first, Calendar::SearchDirection::forward);
    if (next && *next > now) return *next;
    return now.addingTimeInterval(3600);
}

Date startOfNextHour(Date now) {
    const Calendar calendar = Calendar::current();
    foundation::DateComponents components;
    components.year = calendar.component(Calendar::Component::year, now);
    components.month = calendar.component(Calendar::Component::month, now);
    components.day = calendar.component(Calendar::Component::day, now);
    components.hour = calendar.component(Calendar::Component::hour, now);
    if (const auto startOfHour = calendar.date(components)) {
        const auto next = calendar.dateByAdding(Calendar::Component::hour, 1, *startOfHour);
        if (next && *next > now) return *next;
    }
    return nextFullHour(now);
}

Date fiveMinutesLater(Date now) {
    const auto later = Calendar::current().dateByAdding(Calendar::Component::minute, 5, now);
    if (later && *later > now) return *later;
    return now.addingTimeInterval(300);
}

}  // namespace wotd
