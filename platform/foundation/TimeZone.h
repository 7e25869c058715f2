#pragma once

#include <unicode/uversion.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace foundation {

// A time zone with the rules of the system's tz database (the compiled files under $TZDIR or
// /usr/share/zoneinfo), handed to ICU for calendar arithmetic: a value (cheap to copy, immutable, usable
// from any thread).
class TimeZone {
  public:
    // The zone with this identifier: an IANA name the system database has ("Europe/Berlin"), "GMT", "UTC",
    // or a custom offset such as "GMT+05:30". Anything else yields nullopt. Each zone's file is read once
    // per process; later calls share it.
    static std::optional<TimeZone> named(std::string_view identifier);

    // The zone "GMT" (no daylight-saving changes). Always exists.
    static TimeZone gmt();

    // The zone the host system is configured with (TZ, else /etc/localtime, else /etc/timezone); "GMT" when
    // it cannot be determined.
    static TimeZone system();

    // The device's zone: what setCurrent() last set, the system zone until then. Thread-safe.
    static TimeZone current();
    static void setCurrent(TimeZone zone);

    // The identifier as it was asked for ("GMT", "UTC", "America/New_York", "Asia/Calcutta"); custom
    // offsets in ICU's spelling ("GMT+05:30").
    const std::string& identifier() const { return identifier_; }

    // Offset from GMT in seconds (daylight saving included) at the given instant; east is positive.
    int secondsFromGMT(Date date) const;

    // Whether daylight-saving time is in effect at the given instant. A daylight time the database marks
    // as behind standard time (Irish winters) counts the conventional way round, as in ICU's own data.
    bool isDaylightSavingTime(Date date) const;

    // The underlying ICU zone, for the platform's own calendars and formatters.
    const icu::TimeZone& icuZone() const { return *zone_; }

    // Two zones are equal when their identifiers are.
    friend bool operator==(const TimeZone& a, const TimeZone& b) { return a.identifier_ == b.identifier_; }

  private:
    explicit TimeZone(std::shared_ptr<const icu::TimeZone> zone);

    std::shared_ptr<const icu::TimeZone> zone_;
    std::string identifier_;
};

}  // namespace foundation
