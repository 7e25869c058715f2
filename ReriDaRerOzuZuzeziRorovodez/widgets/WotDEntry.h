#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WeekDayStreak.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ConfigurationIntent.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetWord.h"
#include "platform/foundation/Date.h"

namespace wotd {

// What the word-of-the-day widget shows at one moment.
struct WotDEntry {
    // The fire image's stages: the one the user is in (never absent) and, when a missed day can be
    // restored, the one restoring it would give.
    struct Hint {
        ProgressStreakType current = ProgressStreakType::second;
        std::optional<ProgressStreakType> restorable;

        friend bool operator==(const Hint&, const Hint&) = default;
    };

    foundation::Date date;  // when the entry was built
    ConfigurationIntent configuration;
    std::vector<WidgetWord> words;  // five, today's word (or a filler) first
    std::string reservedTitle;
    std::string reservedSubtitle;
    int userStreakCount = 0;
    Hint hint;
    std::vector<WeekDayStreak> streakGrid;  // the current week, Sunday first
    std::vector<std::string> cardFeedUrl;   // link i belongs to words[i + 1]
};

// {"date": ISO 8601 with the device zone's offset, "configuration": the intent's parameters, "words":
// [WidgetWord JSON], "reservedTitle", "reservedSubtitle", "userStreakCount", "hint": {"current",
// "restorable" (left out when absent)}, "streakGrid": [{"weekday", "shortDate", "streak": {"shortDate",
// "isSynced", "isRestored"} (left out when absent)}], "cardFeedUrl": [...]}.
nlohmann::ordered_json toJSON(const WotDEntry& entry);

}  // namespace wotd
