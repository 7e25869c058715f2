#pragma once

// Progress-streak sessions for the benchmarks' data sets: stages of 4, 7 and then 14 days each ("second",
// "third", then "spark"), one record per stage, the last stage cut short at the session's last day.

#include <cstdint>

#include "DayNumbers.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakObject.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/Database.h"

namespace benchdays {

enum class SessionState { finished, active };

// Adds the session over the days firstDay to lastDay (inside a write transaction).
inline void addProgressSession(objectstore::Database& db, std::int64_t firstDay, std::int64_t lastDay,
                               SessionState state) {
    const auto id = foundation::UUID::random();
    std::int64_t day = firstDay;
    for (int stage = 0; day <= lastDay; ++stage) {
        const int goal = stage == 0 ? 4 : stage == 1 ? 7 : 14;
        wotd::ProgressStreakObject p;
        p.type = stage == 0 ? "second" : stage == 1 ? "third" : "spark";
        p.sessionId = id;
        p.isActive = state == SessionState::active;
        p.goalDays = goal;
        p.createdDate = keyOf(day);
        for (int i = 0; i < goal && day <= lastDay; ++i) p.updateShortDates.push_back(keyOf(day++));
        p.currentDays = static_cast<std::int64_t>(p.updateShortDates.size());
        p.progress = static_cast<double>(p.currentDays) / goal;
        db.add(p);
    }
}

}  // namespace benchdays
