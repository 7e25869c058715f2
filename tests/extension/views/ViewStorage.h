/*
 * Test helpers that write the state the views read: streak days and a user record go into the
 * shared database, and the today-animation value goes into the shared preference suite. Each
 * database helper opens its own handle and adds all of its records inside a single write block.
 * breakSharedDatabase puts a plain text file where the database file lives, so later opens fail.
 */
#pragma once

// Writing the records the views read into the shared database and the shared preference suite.

#include <optional>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/IdentityUser.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "tests/extension/views/ViewTestSupport.h"

namespace wotd::testing {

// Adds one StreakObject per entry of `days`. Entries of `restored` that are not in `days` add
// nothing.
inline void addStreakDays(const std::vector<std::string>& days,
                          const std::vector<std::string>& restored = {}) {
    auto db = SharedDatabaseManager::openDatabase();
    db.write([&] {
        for (const auto& day : days) {
            StreakObject streak;
            streak.shortDate = day;
            // The flag is OR-ed over all of `restored`, so a day listed there twice is still only
            // marked once.
            for (const auto& r : restored) streak.isRestored = streak.isRestored || r == day;
            db.add(streak);
        }
    });
}

inline void addUser(const std::string& installVersion) {
    auto db = SharedDatabaseManager::openDatabase();
    db.write([&] {
        IdentityUser user;
        // A new random uuid is made on every call, so two calls add two distinct users.
        user.uuid = foundation::UUID::random();
        user.installVersion = installVersion;
        db.add(user);
    });
}

// nullopt removes the key.
inline void setTodayAnimation(const std::optional<std::string>& value) {
    if (value)
        Shared::suite().set(*value, Shared::Keys::sharedTodayAnimation);
    else
        Shared::suite().removeObject(Shared::Keys::sharedTodayAnimation);
}

// A file at the database's place that is not a database: every open fails.
inline void breakSharedDatabase(const std::filesystem::path& root) {
    const auto file = root / std::string(SharedDatabaseManager::groupIdentifier) /
                      std::string(SharedDatabaseManager::fileName);
    // The group folder may not exist yet under a fresh root, so it is created first or the file
    // could not be written.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "this is not a database, it is a text file that is long enough to be looked at";
}

}  // namespace wotd::testing
