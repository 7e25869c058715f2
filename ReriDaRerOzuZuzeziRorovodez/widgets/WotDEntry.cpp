#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDEntry.h"

#include "ReriDaRerOzuZuzeziRorovodez/widgets/EntryJSON.h"

namespace wotd {

namespace {

nlohmann::ordered_json hintJSON(const WotDEntry::Hint& hint) {
    nlohmann::ordered_json out = {{"current", text(hint.current)}};
    if (hint.restorable) out["restorable"] = text(*hint.restorable);
    return out;
}

nlohmann::ordered_json cellJSON(const WeekDayStreak& cell) {
    nlohmann::ordered_json out = {{"weekday", cell.weekday}, {"shortDate", cell.shortDate}};
    if (cell.streak) {
        out["streak"] = {{"shortDate", cell.streak->shortDate},
                         {"isSynced", cell.streak->isSynced},
                         {"isRestored", cell.streak->isRestored}};
    }
    return out;
}

}  // namespace

nlohmann::ordered_json toJSON(const WotDEntry& entry) {
    nlohmann::ordered_json words = nlohmann::ordered_json::array();
    for (const auto& word : entry.words) words.push_back(nestedJSON(toJSON(word)));
    nlohmann::ordered_json grid = nlohmann::ordered_json::array();
    for (const auto& cell : entry.streakGrid) grid.push_back(cellJSON(cell));
    return {
        {"date", dateJSON(entry.date)},
        {"configuration", intentJSON(entry.configuration)},
        {"words", std::move(words)},
        {"reservedTitle", entry.reservedTitle},
        {"reservedSubtitle", entry.reservedSubtitle},
        {"userStreakCount", entry.userStreakCount},
        {"hint", hintJSON(entry.hint)},
        {"streakGrid", std::move(grid)},
        {"cardFeedUrl", entry.cardFeedUrl},
    };
}

}  // namespace wotd
