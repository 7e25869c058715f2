#pragma once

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
#include "tests/support/TemporaryWorld.h"

namespace wotd::progress_test {

using testsupport::instant;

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
        : world_("wotd-progress", widgethost::SimulatedWorld{
                                      .clock = widgethost::SimulatedWorld::fixedAt(instant(now)),
                                      .zone = testsupport::zone(zone),
                                  }),
          today_(today) {}

    // The day key `offset` days from today (negative: in the past).
    std::string day(int offset) const { return dayKey(today_ + std::chrono::days(offset)); }
    std::vector<std::string> days(std::initializer_list<int> offsets) const {
        std::vector<std::string> keys;
        for (int o : offsets) keys.push_back(day(o));
        return keys;
    }

    std::filesystem::path databaseFile() const {
        return world_.root() / std::string(SharedDatabaseManager::groupIdentifier) /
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
    testsupport::TemporaryWorld world_;
    std::chrono::sys_days today_;
};

}  // namespace wotd::progress_test
