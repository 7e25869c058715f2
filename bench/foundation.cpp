// Costs of the foundation calls that every widget request makes many times: day keys, the GMT day step,
// the next-full-hour search and single preference reads and writes.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/SystemRandom.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryWorld.h"

using namespace foundation;

namespace {

const Date kInstant = *parseISO8601("2024-03-05T14:37:12+01:00");

// Berlin for the rest of the benchmark process.
void useZone() {
    static testsupport::TemporaryWorld world("wotd-bench-zone", widgethost::SimulatedWorld{.zone = *TimeZone::named("Europe/Berlin")});
}

void BM_CalendarCurrent(benchmark::State& state) {
    useZone();
    for (auto _ : state) benchmark::DoNotOptimize(Calendar::current());
}
BENCHMARK(BM_CalendarCurrent);

void BM_ShortDate(benchmark::State& state) {
    useZone();
    for (auto _ : state) benchmark::DoNotOptimize(wotd::shortDate(kInstant));
}
BENCHMARK(BM_ShortDate);

void BM_DateFromShortDate(benchmark::State& state) {
    useZone();
    for (auto _ : state) benchmark::DoNotOptimize(wotd::dateFromShortDate("20240305"));
}
BENCHMARK(BM_DateFromShortDate);

void BM_GmtDayStepAndKey(benchmark::State& state) {
    useZone();
    const Calendar gmt = wotd::gmtCalendar();
    Date d = kInstant;
    for (auto _ : state) {
        d = *gmt.dateByAdding(Calendar::Component::day, -1, d);
        benchmark::DoNotOptimize(wotd::shortDate(d));
    }
}
BENCHMARK(BM_GmtDayStepAndKey);

void BM_NextFullHour(benchmark::State& state) {
    useZone();
    const Calendar cal = Calendar::current();
    for (auto _ : state)
        benchmark::DoNotOptimize(cal.nextDate(
            kInstant, DateComponents{.minute = 0, .second = 0}, Calendar::MatchingPolicy::nextTime,
            Calendar::RepeatedTimePolicy::first, Calendar::SearchDirection::forward));
}
BENCHMARK(BM_NextFullHour);

void BM_UniformIndex(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SystemRandom::uniformIndex(1000));
}
BENCHMARK(BM_UniformIndex);

using TempRoot = testsupport::TemporaryWorld;

void BM_PreferenceOpen(benchmark::State& state) {
    TempRoot root;
    for (auto _ : state) {
        UserDefaults suite("group.bench");
        benchmark::DoNotOptimize(suite.string("missing"));
    }
}
BENCHMARK(BM_PreferenceOpen);

void BM_PreferenceRead(benchmark::State& state) {
    TempRoot root;
    UserDefaults suite("group.bench");
    suite.set("20240305-14", "lockedRandomWordHourToken");
    for (auto _ : state) benchmark::DoNotOptimize(suite.string("lockedRandomWordHourToken"));
}
BENCHMARK(BM_PreferenceRead);

void BM_PreferenceWrite(benchmark::State& state) {
    TempRoot root;
    UserDefaults suite("group.bench");
    const Data payload(300, 'x');
    for (auto _ : state) benchmark::DoNotOptimize(suite.set(payload, "lockedRandomWord"));
}
BENCHMARK(BM_PreferenceWrite);

}  // namespace

BENCHMARK_MAIN();
