#include "ReriDaRerOzuZuzeziRorovodez/progress/StreakRepository.h"

#include <unordered_map>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeyCache.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "platform/foundation/Calendar.h"
#include "platform/objectstore/Error.h"

namespace wotd {

namespace {

using Component = foundation::Calendar::Component;

// Whether a streak record has this day key: a lookup on the primary key's unique index that reads no record.
bool hasRecord(const objectstore::Database& db, const std::string& key) {
    return !db.objects<StreakObject>().where(&StreakObject::shortDate, key).empty();
}

std::string letter(int weekday) {
    switch (weekday) {
        case 1:
            return "S";
        case 2:
            return "M";
        case 3:
            return "T";
        case 4:
            return "W";
        case 5:
            return "T";
        case 6:
            return "F";
        case 7:
            return "S";
        default:
            return "";
    }
}

int countStreak(const objectstore::Database& db) {
    // One read transaction for the whole walk: one lookup per day, each otherwise taking the file's locks.
    return db.read([&] {
        std::string key = shortDate(currentDateUTC());
        int count = hasRecord(db, key) ? 1 : 0;
        // Walks calendar days rather than 24-hour steps, so a day of a clock change is neither counted
        // twice nor skipped.
        while (auto previous = DayKeyCache::previousDayKey(key)) {
            if (!hasRecord(db, *previous)) break;
            key = std::move(*previous);
            ++count;
        }
        return count;
    });
}

// The streak record of each day key of the grid that lies within the week.
std::unordered_map<std::string, StreakModel> streaksOfWeek(const WeekRange& week,
                                                           const std::vector<std::string>& keys) {
    std::unordered_map<std::string, StreakModel> found;
    const auto db = SharedDatabaseManager::openDatabase();
    db.read([&] {
        for (const auto& key : keys) {
            if (key < week.first || key > week.last || found.contains(key)) continue;
            if (auto record = db.object<StreakObject>(key)) found.emplace(key, makeStreakModel(*record));
        }
    });
    return found;
}

}  // namespace

StreakRepository& StreakRepository::shared() {
    static StreakRepository instance;
    return instance;
}

int StreakRepository::currentStreakCount() const {
    try {
        return countStreak(SharedDatabaseManager::openDatabase());
    } catch (const objectstore::Error&) {
        return 0;
    }
}

std::vector<WeekDayStreak> StreakRepository::weekStreaks(WeekStart start, foundation::Date date) const {
    const WeekRange week = weekRange(date, start);
    DayKeyCache days;
    const foundation::Calendar& calendar = days.localCalendar();
    std::vector<foundation::Date> dates;
    std::vector<std::string> keys;
    // A key past the year 9999 has a fifth digit and sorts before the week's last key: the walk ends there.
    const auto inWeek = [&](foundation::Date day) {
        const std::string& key = days.key(day);
        return key.size() == 8 && key <= week.last;
    };
    for (foundation::Date day = days.date(week.first); inWeek(day); day = days.step(day, 1)) {
        dates.push_back(day);
        keys.push_back(days.key(day));
    }

    std::unordered_map<std::string, StreakModel> streaks;
    try {
        streaks = streaksOfWeek(week, keys);
    } catch (const objectstore::Error&) {
        streaks.clear();
    }

    std::vector<WeekDayStreak> cells;
    cells.reserve(dates.size());
    for (std::size_t i = 0; i < dates.size(); ++i) {
        WeekDayStreak cell{.weekday = letter(calendar.component(Component::weekday, dates[i])),
                           .shortDate = keys[i],
                           .streak = std::nullopt};
        if (auto found = streaks.find(keys[i]); found != streaks.end()) cell.streak = found->second;
        cells.push_back(std::move(cell));
    }
    return cells;
}

std::optional<std::string> StreakRepository::firstStreakShortDate() const {
    try {
        const auto db = SharedDatabaseManager::openDatabase();
        if (auto first = db.objects<StreakObject>().sorted(&StreakObject::shortDate).first())
            return first->shortDate;
        return std::nullopt;
    } catch (const objectstore::Error&) {
        return std::nullopt;
    }
}

WeekRange StreakRepository::weekRange(foundation::Date date, WeekStart start) {
    foundation::Calendar calendar = foundation::Calendar::current();
    const foundation::Date startOfDay = calendar.startOfDay(date);
    foundation::Date first = startOfDay, last = startOfDay;
    if (start == WeekStart::sunday) {
        calendar.setFirstWeekday(1);
        if (auto week = calendar.dateInterval(Component::weekOfYear, startOfDay)) {
            first = week->start;
            last = calendar.dateByAdding(Component::day, 6, first).value_or(first);
        }
    } else {
        const int weekday = calendar.component(Component::weekday, startOfDay);
        first = calendar.dateByAdding(Component::day, -((weekday + 5) % 7), startOfDay).value_or(startOfDay);
        last = calendar.dateByAdding(Component::day, 6, first).value_or(first);
    }
    // The last week of the year 9999 ends on the last day a key can name: a fifth year digit would sort
    // before every other key.
    std::string lastKey = shortDate(last);
    if (lastKey.size() > 8) lastKey = "99991231";
    return WeekRange{.first = shortDate(first), .last = std::move(lastKey)};
}

std::string StreakRepository::weekdayLetter(foundation::Date date) {
    return letter(foundation::Calendar::current().component(Component::weekday, date));
}

}  // namespace wotd
