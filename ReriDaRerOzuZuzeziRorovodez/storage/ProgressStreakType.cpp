#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakType.h"

namespace wotd {

std::string_view text(ProgressStreakType t) {
    switch (t) {
        case ProgressStreakType::second:
            return "second";
        case ProgressStreakType::third:
            return "third";
        case ProgressStreakType::spark:
            return "spark";
    }
    return "";
}

std::optional<ProgressStreakType> fromText(std::type_identity<ProgressStreakType>, std::string_view text) {
    for (auto t : allCases<ProgressStreakType>) {
        if (wotd::text(t) == text) return t;
    }
    return std::nullopt;
}

}  // namespace wotd
