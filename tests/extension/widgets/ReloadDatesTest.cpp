#include "ReriDaRerOzuZuzeziRorovodez/widgets/ReloadDates.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/ISO8601.h"
#include "tests/extension/widgets/WidgetTestSupport.h"

namespace wotd {
namespace {

using widget_test::instant;

class ReloadDatesTest : public widget_test::WidgetTest {};

struct ReloadCase {
    const char* zone;
    const char* now;
    const char* nextFullHour;     // the next instant at minute 0, second 0
    const char* startOfNextHour;  // the start of the current hour plus one hour, unless that is not later
    const char* fiveMinutesLater;
};

std::string shown(foundation::Date date) {
    return foundation::formatISO8601(date, foundation::TimeZone::current());
}

TEST_F(ReloadDatesTest, EveryRuleAnswersADateLaterThanTheRequest) {
    const ReloadCase cases[] = {
        {"Europe/Berlin", "2024-03-06T14:37:12+01:00", "2024-03-06T15:00:00+01:00",
         "2024-03-06T15:00:00+01:00", "2024-03-06T14:42:12+01:00"},
        {"Europe/Berlin", "2024-03-06T23:59:59+01:00", "2024-03-07T00:00:00+01:00",
         "2024-03-07T00:00:00+01:00", "2024-03-07T00:04:59+01:00"},
        {"Europe/Berlin", "2024-03-06T15:00:00+01:00", "2024-03-06T16:00:00+01:00",
         "2024-03-06T16:00:00+01:00", "2024-03-06T15:05:00+01:00"},
        {"Europe/Berlin", "2024-03-06T09:59:59+01:00", "2024-03-06T10:00:00+01:00",
         "2024-03-06T10:00:00+01:00", "2024-03-06T10:04:59+01:00"},
        {"Europe/Berlin", "2024-12-31T23:30:00+01:00", "2025-01-01T00:00:00+01:00",
         "2025-01-01T00:00:00+01:00", "2024-12-31T23:35:00+01:00"},
        // New York springs forward at 02:00 EST to 03:00 EDT.
        {"America/New_York", "2024-03-10T01:30:00-05:00", "2024-03-10T03:00:00-04:00",
         "2024-03-10T03:00:00-04:00", "2024-03-10T01:35:00-05:00"},
        {"America/New_York", "2024-03-10T01:58:00-05:00", "2024-03-10T03:00:00-04:00",
         "2024-03-10T03:00:00-04:00", "2024-03-10T03:03:00-04:00"},
        // New York falls back at 02:00 EDT to 01:00 EST: 01:00-02:00 comes twice.
        {"America/New_York", "2024-11-03T00:30:00-04:00", "2024-11-03T01:00:00-04:00",
         "2024-11-03T01:00:00-04:00", "2024-11-03T00:35:00-04:00"},
        {"America/New_York", "2024-11-03T01:30:00-04:00", "2024-11-03T01:00:00-05:00",
         "2024-11-03T01:00:00-05:00", "2024-11-03T01:35:00-04:00"},
        {"America/New_York", "2024-11-03T01:58:00-04:00", "2024-11-03T01:00:00-05:00",
         "2024-11-03T01:00:00-05:00", "2024-11-03T01:03:00-05:00"},
        // Second pass: the start of this hour resolves to its first pass, an hour before; one hour on
        // from there is already over, so the next full hour after now is answered.
        {"America/New_York", "2024-11-03T01:30:00-05:00", "2024-11-03T02:00:00-05:00",
         "2024-11-03T02:00:00-05:00", "2024-11-03T01:35:00-05:00"},
        {"America/New_York", "2024-11-03T01:00:00-05:00", "2024-11-03T02:00:00-05:00",
         "2024-11-03T02:00:00-05:00", "2024-11-03T01:05:00-05:00"},
        // Half-hour zone without clock changes.
        {"Asia/Kolkata", "2024-03-06T14:37:12+05:30", "2024-03-06T15:00:00+05:30",
         "2024-03-06T15:00:00+05:30", "2024-03-06T14:42:12+05:30"},
        // Adelaide (+09:30 / +10:30) springs forward at 02:00 to 03:00 ...
        {"Australia/Adelaide", "2024-10-06T01:30:00+09:30", "2024-10-06T03:00:00+10:30",
         "2024-10-06T03:00:00+10:30", "2024-10-06T01:35:00+09:30"},
        // ... and falls back at 03:00 to 02:00, so 02:00-03:00 comes twice.
        {"Australia/Adelaide", "2024-04-07T02:30:00+10:30", "2024-04-07T02:00:00+09:30",
         "2024-04-07T02:00:00+09:30", "2024-04-07T02:35:00+10:30"},
        {"Australia/Adelaide", "2024-04-07T02:30:00+09:30", "2024-04-07T03:00:00+09:30",
         "2024-04-07T03:00:00+09:30", "2024-04-07T02:35:00+09:30"},
        // Lord Howe moves its clocks by half an hour: at 02:00 (+11:00) back to 01:30 (+10:30).
        {"Australia/Lord_Howe", "2024-04-07T01:45:00+11:00", "2024-04-07T02:00:00+10:30",
         "2024-04-07T01:30:00+10:30", "2024-04-07T01:50:00+11:00"},
        {"Australia/Lord_Howe", "2024-04-07T01:45:00+10:30", "2024-04-07T02:00:00+10:30",
         "2024-04-07T02:00:00+10:30", "2024-04-07T01:50:00+10:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " at " + c.now);
        setZone(c.zone);
        const foundation::Date now = instant(c.now);

        EXPECT_EQ(shown(nextFullHour(now)), shown(instant(c.nextFullHour)));
        EXPECT_EQ(shown(startOfNextHour(now)), shown(instant(c.startOfNextHour)));
        EXPECT_EQ(shown(fiveMinutesLater(now)), shown(instant(c.fiveMinutesLater)));
        EXPECT_GT(nextFullHour(now), now);
        EXPECT_GT(startOfNextHour(now), now);
        EXPECT_GT(fiveMinutesLater(now), now);
    }
}

TEST_F(ReloadDatesTest, FractionsOfASecondBeforeTheHourStillReloadAtTheHour) {
    const foundation::Date now = instant("2024-03-06T09:59:59+01:00").addingTimeInterval(0.75);
    EXPECT_EQ(nextFullHour(now), instant("2024-03-06T10:00:00+01:00"));
    EXPECT_EQ(startOfNextHour(now), instant("2024-03-06T10:00:00+01:00"));
}

}  // namespace
}  // namespace wotd
