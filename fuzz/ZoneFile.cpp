// A compiled zone file (TZif) as the system's tz database or $TZDIR supplies it. Any bytes must be read
// without a crash; an accepted file must keep the reader's promises (a first local time type, transitions
// strictly ascending and naming existing types, a one-line footer), and its footer rule is parsed too.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/PosixTimeZoneRule.h"
#include "platform/foundation/ZoneInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto info = foundation::ZoneInfo::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!info) return 0;
    if (info->types.empty()) std::abort();
    for (std::size_t i = 0; i < info->transitions.size(); ++i) {
        if (info->transitions[i].type >= info->types.size()) std::abort();
        if (i > 0 && info->transitions[i].at <= info->transitions[i - 1].at) std::abort();
    }
    if (info->footer.find('\n') != std::string_view::npos) std::abort();
    if (const auto rule = foundation::PosixTimeZoneRule::parse(info->footer)) {
        if (rule->standardAbbreviation.size() < 3) std::abort();
        (void)rule->isDaylightAllYear();
    }
    return 0;
}
