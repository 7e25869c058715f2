#pragma once

#include <optional>
#include <string>

namespace foundation {

// Writes a duration as positional units: "1:02:05" (hours:minutes:seconds). Plain settings, no state.
struct DateComponentsFormatter {
    // Which units may appear; the largest allowed unit takes everything above it (minutes and seconds
    // only: 3725 s is "62:05").
    struct AllowedUnits {
        bool hours = true;
        bool minutes = true;
        bool seconds = true;
        friend bool operator==(const AllowedUnits&, const AllowedUnits&) = default;
    };
    enum class ZeroFormattingBehavior {
        standard,  // leading zero units dropped, the two smallest allowed units always shown: 65 s is "1:05"
        pad,       // every allowed unit shown: 65 s is "0:01:05"
    };
    enum class UnitsStyle { positional };

    AllowedUnits allowedUnits;
    ZeroFormattingBehavior zeroFormattingBehavior = ZeroFormattingBehavior::standard;
    UnitsStyle unitsStyle = UnitsStyle::positional;

    // The duration rounded to the smallest allowed unit; the first unit shown is not zero-padded, the others
    // have two digits; a negative duration (not rounding to zero) starts with "-". nullopt for NaN,
    // infinity or no allowed unit.
    std::optional<std::string> string(double timeInterval) const;

    friend bool operator==(const DateComponentsFormatter&, const DateComponentsFormatter&) = default;
};

}  // namespace foundation
