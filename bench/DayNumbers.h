#pragma once

// Calendar days as integers (days since 1970-01-01, proleptic Gregorian) and their "yyyyMMdd" keys, for
// the plain-SQLite floors of the benchmarks: day arithmetic without a calendar object.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace benchdays {

inline std::int64_t daysFromCivil(int y, unsigned m, unsigned d) {
    const std::chrono::sys_days day{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
    return day.time_since_epoch().count();
}

inline std::string keyOf(std::int64_t day) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// nullopt unless the key is eight digits.
inline std::optional<std::int64_t> dayOf(const std::string& key) {
    if (key.size() != 8 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return daysFromCivil(std::stoi(key.substr(0, 4)), static_cast<unsigned>(std::stoi(key.substr(4, 2))),
                         static_cast<unsigned>(std::stoi(key.substr(6, 2))));
}

}  // namespace benchdays
