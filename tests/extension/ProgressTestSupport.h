#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace wotd::progress_test {

inline foundation::Date instant(std::string_view iso) {
    if (auto d = foundation::parseISO8601(iso)) return *d;
    throw std::invalid_argument("bad ISO 8601 in test: " + std::string(iso));
}

// The day key of a calendar date, independent of the code under test.
inline std::string dayKey(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

// A fresh application-group root with an empty shared container, a pinned device zone, locale and clock;
// everything is put back at scope exit.
class SharedContainer {
  public:
    // `now` in ISO 8601 with its offset; `today` is the calendar day of `now` in `zone`.
    SharedContainer(std::string_view zone, std::string_view now, std::chrono::sys_days today)
        : previousZone_(foundation::TimeZone::current()),
          previousLocale_(foundation::Locale::current()),
          today_(today) {
        std::string pattern = (std::filesystem::temp_directory_path() / "wotd-progress-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        foundation::AppGroups::setRoot(root_);
        auto z = foundation::TimeZone::named(zone);
        if (!z) throw std::invalid_argument("unknown zone in test: " + std::string(zone));
        foundation::TimeZone::setCurrent(*z);
        foundation::Locale::setCurrent(foundation::Locale("en_US"));
        foundation::Clock::setFixed(instant(now));
    }
    ~SharedContainer() {
        foundation::Clock::reset();
        foundation::TimeZone::setCurrent(previousZone_);
        foundation::Locale::setCurrent(previousLocale_);
        foundation::AppGroups::setRoot({});
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    SharedContainer(const SharedContainer&) = delete;
    SharedContainer& operator=(const SharedContainer&) = delete;

    // The day key `offset` days from today (negative: in the past).
    std::string day(int offset) const { return dayKey(today_ + std::chrono::days(offset)); }
    std::vector<std::string> days(std::initializer_list<int> offsets) const {
        std::vector<std::string> keys;
        for (int o : offsets) keys.push_back(day(o));
        return keys;
    }

    std::filesystem::path databaseFile() const {
        return root_ / std::string(SharedDatabaseManager::groupIdentifier) /
               std::string(SharedDatabaseManager::fileName);
    }

    // Stores the objects, in this order, through the shared database manager.
    template <class T>
    void store(std::vector<T> objects) const {
        auto db = SharedDatabaseManager::openDatabase();
        db.write([&] {
            for (auto& o : objects) db.add(o);
        });
    }

    // Replaces the shared database file with bytes that are not a database.
    void corruptDatabase() const {
        std::filesystem::create_directories(databaseFile().parent_path());
        std::ofstream out(databaseFile(), std::ios::binary | std::ios::trunc);
        const std::string garbage(4096, '\x5a');
        out << "this is not a database file" << garbage;
    }

  private:
    foundation::TimeZone previousZone_;
    foundation::Locale previousLocale_;
    std::chrono::sys_days today_;
    std::filesystem::path root_;
};

}  // namespace wotd::progress_test
