/*
 * Sets up and tears down the shared state that widget tests depend on, and gives helpers for
 * seeding it. In SetUp, the gtest fixture saves the current zone and locale and points the
 * application-group root at a new temporary directory. It then pins the locale, zone and clock,
 * empties the widget center's requests and resets the OS version. TearDown restores or clears each
 * of these and deletes the directory. The helpers parse ISO 8601 instants, add objects to the
 * shared database in one write transaction, and put either an unreadable file or a database with
 * user_version 99 at the database path. container() and databaseFile() only make sense after
 * SetUp, because root_ stays an empty path until then.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/SystemRandom.h"
#include "platform/foundation/TimeZone.h"
#include "platform/widgethost/OSVersion.h"
#include "platform/widgethost/WidgetCenter.h"

namespace wotd::widget_test {

// Throws std::invalid_argument when the text does not parse, so a mistyped literal stops the test
// instead of producing some default instant.
inline foundation::Date instant(std::string_view iso) {
    if (auto d = foundation::parseISO8601(iso)) return *d;
    throw std::invalid_argument("bad ISO 8601 in test: " + std::string(iso));
}

inline std::filesystem::path makeTemporaryDirectory(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp rewrites the six trailing X's in place, so the same string serves as template and
    // result. For example, prefix "wotd-widgets" becomes a new unique directory such as
    // "<tmp>/wotd-widgets-a1B2c3".
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// A fresh application-group root per test (shared database, store files), a pinned clock, zone and
// locale, an empty widget center and the default OS version; all put back afterwards. The shared
// preference suite follows the root, so every test starts with empty preferences.
class WidgetTest : public testing::Test {
  protected:
    void SetUp() override {
        // The previous zone and locale are saved before anything changes them, so TearDown can
        // hand back exactly what the test found.
        previousZone_ = foundation::TimeZone::current();
        previousLocale_ = foundation::Locale::current();
        root_ = makeTemporaryDirectory("wotd-widgets");
        // The root is set before any step that may touch shared storage, so nothing lands in a
        // previous test's directory.
        foundation::AppGroups::setRoot(root_);
        foundation::Locale::setCurrent(foundation::Locale("en_US"));
        setZone("Europe/Berlin");
        setNow("2024-03-06T14:37:12+01:00");
        widgethost::WidgetCenter::shared().clearRequests();
        widgethost::OSVersion::setCurrent({});
    }

    void TearDown() override {
        widgethost::WidgetCenter::shared().clearRequests();
        widgethost::OSVersion::setCurrent({});
        // Also resets the random source, which SetUp never touches, so a source that a test
        // installs does not carry over into the next test.
        foundation::SystemRandom::resetSource();
        foundation::Clock::reset();
        foundation::TimeZone::setCurrent(previousZone_);
        foundation::Locale::setCurrent(previousLocale_);
        // The root is cleared before the directory is removed, so nothing keeps pointing into a
        // deleted path.
        foundation::AppGroups::setRoot({});
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

  public:
    static void setNow(std::string_view iso) { foundation::Clock::setFixed(instant(iso)); }

    static void setZone(std::string_view identifier) {
        auto zone = foundation::TimeZone::named(identifier);
        // An unknown identifier throws instead of silently leaving the previous zone in place.
        if (!zone) throw std::invalid_argument("unknown zone in test: " + std::string(identifier));
        foundation::TimeZone::setCurrent(*zone);
    }

    // Both paths are derived from root_ on each call, so they always follow the current test's
    // directory.
    std::filesystem::path container() const { return root_ / "group.com.quenlo.en.v2"; }
    std::filesystem::path databaseFile() const { return container() / "default.sqlite"; }

    // Adds the objects, in this order, in one write transaction; each gets its key.
    template <class T>
    static void store(std::vector<T>& objects) {
        // The objects are taken by non-const reference, so keys assigned by add are visible in the
        // caller's vector afterwards.
        auto db = SharedDatabaseManager::openDatabase();
        db.write([&] {
            for (auto& o : objects) db.add(o);
        });
    }
    template <class T>
    static T store(T object) {
        // The single object is wrapped in a one-element vector so the batch path assigns its key,
        // and the copy that carries the key is returned.
        std::vector<T> one{std::move(object)};
        store(one);
        return one.front();
    }

    // Replaces the shared database with bytes that are not a database.
    void corruptDatabase() const {
        // The container directory may not exist yet if nothing has opened the database, so it is
        // created first.
        std::filesystem::create_directories(container());
        // trunc replaces any existing database file instead of appending to it.
        std::ofstream out(databaseFile(), std::ios::binary | std::ios::trunc);
        out << "definitely not a database" << std::string(8192, '\x7f');
    }

    // A database file stored by a newer schema version than this program knows.
    void writeFutureDatabase() const {
        std::filesystem::create_directories(container());
        sqlite3* db = nullptr;
        // ASSERT_EQ returns from this void helper on failure, so the SQL below runs only on an
        // opened handle.
        ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &db), SQLITE_OK);
        const char* sql =
            "CREATE TABLE WordOfTheDay(_key INTEGER PRIMARY KEY, lemma TEXT); PRAGMA user_version = 99;";
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    static void storeBytes(std::string_view bytes, std::string_view key) {
        // The key is streamed into the failure message so a failed write names which preference it
        // was.
        ASSERT_TRUE(Shared::suite().set(foundation::Data(bytes.begin(), bytes.end()), key)) << key;
    }

  private:
    std::filesystem::path root_;
    foundation::TimeZone previousZone_ = foundation::TimeZone::gmt();
    foundation::Locale previousLocale_ = foundation::Locale("en_US");
};

}  // namespace wotd::widget_test
