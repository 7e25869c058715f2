// Every zone of the system's tz database, read through TimeZone and Calendar, against the C library's own
// reading of the same files (glibc localtime_r with TZ=:Zone, run in a child process): UTC offset, local
// date and hour, daylight saving.

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "tests/foundation/FoundationTestSupport.h"

using foundation::Calendar;
using foundation::Date;
using foundation::Locale;
using foundation::TimeZone;

namespace {

std::string zoneDirectory() {
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : "/usr/share/zoneinfo";
}

// Every Zone and Link name of the database, from the zic input the tzdata package installs with the
// compiled files ("Z name ...", "L target name").
std::vector<std::string> databaseZoneNames() {
    std::ifstream in(zoneDirectory() + "/tzdata.zi");
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, first, second;
        words >> kind >> first >> second;
        if (kind == "Z") names.push_back(first);
        if (kind == "L") names.push_back(second);
    }
    return names;
}

std::int64_t utc(int year, int month, int day, int hour, int minute) {
    using namespace std::chrono;
    const sys_days d{std::chrono::year{year} / month / day};
    return d.time_since_epoch().count() * std::int64_t{86400} + hour * 3600 + minute * 60;
}

// A few instants a year at changing times of day: sparse 1900-1989, denser 1990-2037, and 2038-2100 where
// the files' yearly rule (their footer) takes over from the listed transitions.
std::vector<std::int64_t> sampledInstants() {
    std::vector<std::int64_t> out;
    for (int y = 1900; y < 1990; ++y) {
        out.push_back(utc(y, 1, 15, 12, 0));
        out.push_back(utc(y, 7, 15, 12, 0));
    }
    for (int y = 1990; y <= 2037; ++y)
        for (const int m : {1, 3, 4, 5, 7, 9, 10, 11})
            out.push_back(utc(y, m, 1 + (y * 3 + m * 5) % 28, (y + m * 7) % 24, (m * 13) % 60));
    for (int y = 2038; y <= 2100; ++y)
        for (const int m : {1, 4, 7, 10}) out.push_back(utc(y, m, 1 + (y + m) % 28, (y * 5 + m) % 24, 30));
    return out;
}

struct Row {
    std::int64_t at;
    std::int32_t zone;
    std::int32_t offset;
    std::int32_t year;
    std::int8_t month;
    std::int8_t day;
    std::int8_t hour;
    std::int8_t isDaylightSaving;
};

bool localTime(std::int64_t at, tm& out) {
    const time_t t = static_cast<time_t>(at);
    return localtime_r(&t, &out) != nullptr;
}

long offsetAt(std::int64_t at) {
    tm t{};
    return localTime(at, t) ? t.tm_gmtoff : 0;
}

// The instants where the offset changes in 2020-2030: a daily scan, then bisection to the second.
std::vector<std::int64_t> transitions2020to2030() {
    std::vector<std::int64_t> out;
    const std::int64_t end = utc(2031, 1, 1, 0, 0);
    long before = offsetAt(utc(2020, 1, 1, 0, 0));
    for (std::int64_t t = utc(2020, 1, 1, 0, 0); t < end; t += 86400) {
        const long after = offsetAt(t + 86400);
        if (after == before) continue;
        std::int64_t lo = t;  // offset `before` at lo, changed by hi
        std::int64_t hi = t + 86400;
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            (offsetAt(mid) == before ? lo : hi) = mid;
        }
        out.push_back(hi);
        before = after;
    }
    return out;
}

// The C library's side, in a forked child so TZ and its cached zone stay out of this process: for each zone
// the sampled instants and each 2020-2030 transition with the seconds either side.
std::vector<Row> glibcTable(const std::vector<std::string>& zones, const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        FILE* out = fopen(path.c_str(), "wb");
        if (!out) _exit(2);
        const auto samples = sampledInstants();
        for (std::size_t z = 0; z < zones.size(); ++z) {
            setenv("TZ", (":" + zones[z]).c_str(), 1);
            tzset();
            std::vector<std::int64_t> instants = samples;
            for (const auto t : transitions2020to2030()) instants.insert(instants.end(), {t - 1, t, t + 1});
            for (const auto at : instants) {
                tm local{};
                if (!localTime(at, local)) _exit(3);
                const Row row{at,
                              static_cast<std::int32_t>(z),
                              static_cast<std::int32_t>(local.tm_gmtoff),
                              local.tm_year + 1900,
                              static_cast<std::int8_t>(local.tm_mon + 1),
                              static_cast<std::int8_t>(local.tm_mday),
                              static_cast<std::int8_t>(local.tm_hour),
                              static_cast<std::int8_t>(local.tm_isdst > 0)};
                if (fwrite(&row, sizeof row, 1, out) != 1) _exit(4);
            }
        }
        _exit(fclose(out) == 0 ? 0 : 5);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    std::vector<Row> rows;
    FILE* in = fopen(path.c_str(), "rb");
    if (!in) return {};
    Row row{};
    while (fread(&row, sizeof row, 1, in) == 1) rows.push_back(row);
    fclose(in);
    return rows;
}

// Zones whose files mark a daylight time behind standard time (winter in Ireland, Ramadan in Morocco,
// Namibian winters, Prague 1946-47). TimeZone counts those the conventional way round, like ICU's own
// data, so only their offsets and local times are compared.
bool hasDaylightTimeBehindStandard(const std::string& zone) {
    for (const char* z : {"Europe/Dublin", "Eire", "Africa/Casablanca", "Africa/El_Aaiun", "Africa/Windhoek",
                          "Europe/Prague", "Europe/Bratislava"})
        if (zone == z) return true;
    return false;
}

}  // namespace

TEST(TimeZoneDatabase, EveryZoneAgreesWithTheCLibrary) {
    const auto zones = databaseZoneNames();
    ASSERT_GT(zones.size(), 400u) << "tzdata.zi missing or unreadable in " << zoneDirectory();
    foundation::testing::TempDir dir;
    const auto rows = glibcTable(zones, (dir.path() / "glibc.table").string());
    ASSERT_FALSE(rows.empty()) << "the C library's table could not be made";

    std::vector<std::string> unknown;
    std::vector<std::string> mismatches;
    std::size_t compared = 0;
    std::size_t mismatchCount = 0;
    std::size_t zoneIndex = zones.size();
    std::optional<TimeZone> zone;
    std::optional<Calendar> calendar;
    bool compareDaylight = true;
    for (const Row& row : rows) {
        if (static_cast<std::size_t>(row.zone) != zoneIndex) {
            zoneIndex = static_cast<std::size_t>(row.zone);
            zone = TimeZone::named(zones[zoneIndex]);
            if (!zone) unknown.push_back(zones[zoneIndex]);
            calendar = zone ? std::optional(Calendar::gregorian(*zone, Locale("en_US_POSIX"))) : std::nullopt;
            compareDaylight = !hasDaylightTimeBehindStandard(zones[zoneIndex]);
        }
        if (!zone) continue;
        const Date at{static_cast<double>(row.at)};
        const int offset = zone->secondsFromGMT(at);
        const bool daylight = zone->isDaylightSavingTime(at);
        const auto c = calendar->dateComponents(at);
        ++compared;
        if (offset == row.offset && c.year == row.year && c.month == row.month && c.day == row.day &&
            c.hour == row.hour && (!compareDaylight || daylight == bool(row.isDaylightSaving)))
            continue;
        if (++mismatchCount > 20) continue;
        std::ostringstream m;
        m << zones[zoneIndex] << " at " << row.at << ": glibc " << row.offset << " " << row.year << "-"
          << int(row.month) << "-" << int(row.day) << " " << int(row.hour) << "h dst " << int(row.isDaylightSaving)
          << ", ours " << offset << " " << c.year.value_or(0) << "-" << c.month.value_or(0) << "-"
          << c.day.value_or(0) << " " << c.hour.value_or(0) << "h dst " << daylight;
        mismatches.push_back(m.str());
    }
    std::ostringstream report;
    for (const auto& m : mismatches) report << "\n  " << m;
    EXPECT_TRUE(unknown.empty()) << "zones the database has but TimeZone refuses: " << unknown.size() << ", e.g. "
                                 << unknown.front();
    EXPECT_EQ(mismatchCount, 0u) << "instants where TimeZone and glibc disagree (first 20):" << report.str();
    std::printf("compared %zu instants in %zu zones with glibc\n", compared, zones.size());
}
