#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "platform/foundation/SystemRandom.h"
#include "platform/widgethost/WidgetCenter.h"
#include "tests/support/TemporaryWorld.h"

namespace wotd::widget_test {

using testsupport::instant;

// A fresh application-group root per test (shared database, store files), a pinned clock, zone and
// locale, an empty widget center and the default OS version; all put back afterwards. The shared
// preference suite follows the root, so every test starts with empty preferences.
class WidgetTest : public testing::Test {
  protected:
    void SetUp() override {
        world_.emplace("wotd-widgets", widgethost::SimulatedWorld{
                                           .clock = widgethost::SimulatedWorld::fixedAt(
                                               instant("2024-03-06T14:37:12+01:00")),
                                           .zone = testsupport::zone("Europe/Berlin"),
                                       });
        widgethost::WidgetCenter::shared().clearRequests();
    }

    void TearDown() override {
        widgethost::WidgetCenter::shared().clearRequests();
        foundation::SystemRandom::resetSource();
        world_.reset();
    }

  public:
    void setNow(std::string_view iso) { world_->setNow(iso); }
    void setZone(std::string_view identifier) { world_->setZone(identifier); }
    void setOS(widgethost::OSVersion os) { world_->setOS(os); }
    void setContainers(std::filesystem::path root) { world_->setContainers(std::move(root)); }

    std::filesystem::path root() const { return world_->root(); }
    std::filesystem::path container() const { return root() / "group.com.quenlo.en.v2"; }
    std::filesystem::path databaseFile() const { return container() / "default.sqlite"; }

    // Adds the objects, in this order, in one write transaction; each gets its key.
    template <class T>
    static void store(std::vector<T>& objects) {
        auto db = SharedDatabaseManager::openDatabase();
        db.write([&] {
            for (auto& o : objects) db.add(o);
        });
    }
    template <class T>
    static T store(T object) {
        std::vector<T> one{std::move(object)};
        store(one);
        return one.front();
    }

    // Replaces the shared database with bytes that are not a database.
    void corruptDatabase() const {
        std::filesystem::create_directories(container());
        std::ofstream out(databaseFile(), std::ios::binary | std::ios::trunc);
        out << "definitely not a database" << std::string(8192, '\x7f');
    }

    // A database file stored by a newer schema version than this program knows.
    void writeFutureDatabase() const {
        std::filesystem::create_directories(container());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &db), SQLITE_OK);
        const char* sql =
            "CREATE TABLE WordOfTheDay(_key INTEGER PRIMARY KEY, lemma TEXT); PRAGMA user_version = 99;";
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    static void storeBytes(std::string_view bytes, std::string_view key) {
        ASSERT_TRUE(Shared::suite().set(foundation::Data(bytes.begin(), bytes.end()), key)) << key;
    }

  private:
    std::optional<testsupport::TemporaryWorld> world_;
};

}  // namespace wotd::widget_test
