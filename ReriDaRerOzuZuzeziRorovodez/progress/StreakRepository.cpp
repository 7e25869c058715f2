#include "ReriDaRerOzuZuzeziRorovodez/progress/StreakRepository.h"

#include <unordered_map>
#include <unordered_set>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeyCache.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "platform/foundation/Calendar.h"
#include "platform/objectstore/Error.h"

namespace wotd {

namespace {

using Component = foundation::Calendar::Component;
using objectstore::Comparison;
using objectstore::SortOrder;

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

// Counts the run of day keys ending today, or yesterday while today has no key, from the keys given newest
// first. The day expected next is a calendar day before the last one counted (a clock change neither
// repeats nor skips one); the keys come from one ordered scan, so each day costs a comparison.
class StreakRun {
  public:
    explicit StreakRun(std::string today) : expected_(std::move(today)) {}

    // Takes the next key (keys are distinct and descending); false once the run has ended.
    bool take(const std::string& key) {
        if (key > expected_) return true;  // sorts between two days, so names neither: no day key
        if (key == expected_) {
            ++count_;
            atToday_ = false;
            return advance();
        }
        // The expected day has no key. Today may simply not be practised yet: go on from yesterday.
        if (!atToday_) return false;
        atToday_ = false;
        return advance() && take(key);
    }
    int count() const { return count_; }

  private:
    bool advance() {
        auto previous = DayKeyCache::previousDayKey(expected_);
        if (!previous) return false;
        expected_ = std::move(*previous);
        return true;
    }

    std::string expected_;
    bool atToday_ = true;
    int count_ = 0;
};

int countStreak(const objectstore::Database& db) {
    const std::string today = shortDate(currentDateUTC());
    StreakRun run(today);
    // Newest first from today down, in the byte order of the unique index; a key that is no day (wrong
    // length, not digits) is passed over as the point lookups of the walk would pass it over.
    db.objects<StreakObject>()
        .where(&StreakObject::shortDate, Comparison::lessOrEqual, today)
        .sorted(&StreakObject::shortDate, SortOrder::descending)
        .forEachValue(&StreakObject::shortDate, [&](const std::string& key) { return run.take(key); });
    return run.count();
}

// The streak record of each day key of the grid that lies within the week.
std::unordered_map<std::string, StreakModel> streaksOfWeek(const WeekRange& week,
                                                           const std::vector<std::string>& keys) {
    std::unordered_map<std::string, StreakModel> found;
    const std::unordered_set<std::string> wanted(keys.begin(), keys.end());
    const auto db = SharedDatabaseManager::openDatabase();
    db.read([&] {
        // The week's records in one range of the index.
        for (const auto& record : db.objects<StreakObject>()
                                      .where(&StreakObject::shortDate, Comparison::greaterOrEqual, week.first)
                                      .where(&StreakObject::shortDate, Comparison::lessOrEqual, week.last))
            if (wanted.contains(record.shortDate)) found.emplace(record.shortDate, makeStreakModel(record));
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
