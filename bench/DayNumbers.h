#pragma once

// Calendar days as integers (days since 1970-01-01, proleptic Gregorian) and their "yyyyMMdd" keys, for
// the plain-SQLite floors of the benchmarks: day arithmetic without a calendar object.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace benchdays {

inline std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

inline std::string keyOf(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(y), m, d);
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
