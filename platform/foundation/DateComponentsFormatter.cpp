#include "platform/foundation/DateComponentsFormatter.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace foundation {

std::optional<std::string> DateComponentsFormatter::string(double timeInterval) const {
    if (!std::isfinite(timeInterval) || std::fabs(timeInterval) > 9e15) return std::nullopt;
    struct Unit {
        bool allowed;
        std::int64_t seconds;
    };
    const Unit units[] = {{allowedUnits.hours, 3600}, {allowedUnits.minutes, 60}, {allowedUnits.seconds, 1}};

    std::int64_t smallest = 0;
    for (const auto& u : units)
        if (u.allowed) smallest = u.seconds;
    if (smallest == 0) return std::nullopt;

    // Rounded to the smallest unit shown, so that rounding carries into the larger units.
    const bool negative = timeInterval < 0;
    std::int64_t rest = std::llround(std::fabs(timeInterval) / static_cast<double>(smallest)) * smallest;
    const bool showSign = negative && rest != 0;
    std::vector<std::int64_t> values;
    for (const auto& u : units) {
        if (!u.allowed) continue;
        values.push_back(rest / u.seconds);
        rest %= u.seconds;
    }

    std::size_t first = 0;
    if (zeroFormattingBehavior == ZeroFormattingBehavior::standard) {
        const std::size_t keep = values.size() < 2 ? values.size() : 2;
        while (first + keep < values.size() && values[first] == 0) ++first;
    }
    std::string out = showSign ? "-" : "";
    for (std::size_t i = first; i < values.size(); ++i) {
        std::string digits = std::to_string(values[i]);
        if (i > first) {
            if (digits.size() < 2) digits = std::string(1, '0') + digits;
            out += ':';
        }
        out += digits;
    }
    return out;
}

}  // namespace foundation
