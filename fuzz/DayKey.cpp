// Day-key parsing from outside input: the first byte picks the device zone (some with clock changes at
// midnight), the rest is the key. Any text must parse without a crash; a key of eight digits that parses
// must name its own day again. (The "yyyyMMdd" formatter, like the platform's, also takes shorter years:
// "0400505" is 5 May 40.)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "platform/widgethost/SimulatedWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::string_view zones[] = {"UTC",           "Europe/Berlin", "America/Sao_Paulo",
                                                 "Asia/Tehran",   "Pacific/Apia",  "Australia/Lord_Howe",
                                                 "America/Havana"};
    if (size == 0) return 0;
    static const foundation::Date now{1709732232.0};  // 2024-03-06T13:37:12Z
    const auto world = widgethost::SimulatedWorld{
        .clock = widgethost::SimulatedWorld::fixedAt(now),
        .zone = *foundation::TimeZone::named(zones[data[0] % std::size(zones)]),
    }.install();
    const std::string key(reinterpret_cast<const char*>(data) + 1, size - 1);

    const foundation::Date parsed = wotd::dateFromShortDate(key);
    const bool eightDigits =
        key.size() == 8 && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (parsed == now || !eightDigits) return 0;
    const std::string back = wotd::shortDate(parsed);
    // A day that a zone skips entirely (Apia, 30 December 2011) has no instant of its own: its key may
    // give the first instant after it.
    const bool skippedDay = back > key && wotd::shortDate(parsed.addingTimeInterval(-1.0)) < key;
    if (back != key && !skippedDay) {
        std::fprintf(stderr, "key \"%s\" parsed to %.0f, which is the day \"%s\"\n", key.c_str(),
                     parsed.timeIntervalSince1970, back.c_str());
        std::abort();
    }
    return 0;
}
