#include "platform/widgethost/DateText.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace widgethost {

std::string dateText(foundation::Date date) {
    using namespace std::chrono;
    const auto seconds =
        sys_seconds(std::chrono::seconds(static_cast<long long>(std::floor(date.timeIntervalSince1970))));
    const auto day = floor<days>(seconds);
    const year_month_day ymd(day);
    const hh_mm_ss time(seconds - day);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d+00:00", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

}  // namespace widgethost
