#include "platform/foundation/ISO8601.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace foundation {

namespace {

// Reads exactly `count` ASCII digits at `pos`.
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool at(std::string_view text, std::size_t pos, char c) {
    return pos < text.size() && text[pos] == c;
}

}  // namespace

std::string formatISO8601(Date date, const TimeZone& zone) {
    using namespace std::chrono;
    const auto seconds = static_cast<std::int64_t>(std::floor(date.timeIntervalSince1970));
    const int offset = static_cast<int>(std::lround(zone.secondsFromGMT(date) / 60.0)) * 60;
    const sys_seconds local{std::chrono::seconds(seconds + offset)};
    const auto day = floor<days>(local);
    const year_month_day ymd{day};
    const hh_mm_ss<std::chrono::seconds> time{local - day};

    const int year = static_cast<int>(ymd.year());
    char yearText[16];
    if (year >= 0 && year <= 9999)
        std::snprintf(yearText, sizeof yearText, "%04d", year);
    else
        std::snprintf(yearText, sizeof yearText, "%+05d", year);
    const int absOffset = offset < 0 ? -offset : offset;
    char out[64];
    std::snprintf(out, sizeof out, "%s-%02u-%02uT%02d:%02d:%02d%c%02d:%02d", yearText,
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), offset < 0 ? '-' : '+', absOffset / 3600,
                  absOffset / 60 % 60);
    return out;
}

std::optional<Date> parseISO8601(std::string_view text) {
    using namespace std::chrono;
    const auto y = digits(text, 0, 4);
    const auto mo = digits(text, 5, 2);
    const auto d = digits(text, 8, 2);
    const auto h = digits(text, 11, 2);
    const auto mi = digits(text, 14, 2);
    const auto s = digits(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s || !at(text, 4, '-') || !at(text, 7, '-') || !at(text, 10, 'T') ||
        !at(text, 13, ':') || !at(text, 16, ':'))
        return std::nullopt;
    const year_month_day ymd{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
    if (!ymd.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;

    std::size_t pos = 19;
    double fractionValue = 0;
    if (at(text, pos, '.') || at(text, pos, ',')) {
        ++pos;
        double scale = 0.1;
        const std::size_t first = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            fractionValue += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == first || pos - first > 9) return std::nullopt;
    }

    int offset = 0;
    if (at(text, pos, 'Z')) {
        ++pos;
    } else if (at(text, pos, '+') || at(text, pos, '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        const auto oh = digits(text, pos + 1, 2);
        if (!oh) return std::nullopt;
        std::size_t minutesAt = pos + 3;
        if (at(text, minutesAt, ':')) ++minutesAt;
        const auto om = digits(text, minutesAt, 2);
        if (!om || *oh > 23 || *om > 59) return std::nullopt;
        offset = sign * (*oh * 3600 + *om * 60);
        pos = minutesAt + 2;
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;

    const auto dayCount = sys_days{ymd}.time_since_epoch().count();
    const std::int64_t local = static_cast<std::int64_t>(dayCount) * 86400 + *h * 3600 + *mi * 60 + *s;
    return Date{static_cast<double>(local - offset) + fractionValue};
}

}  // namespace foundation
