/*
 * Exercises SharedDatabaseManager inside the shared container prepared by SharedContainerTest. It
 * covers the configuration the manager builds, the error when the container cannot be made, and
 * separate handles onto one file. It also covers how safeWrite either joins an open write
 * transaction or opens and commits its own, and passes errors on. processSessionId is tested apart
 * from the fixture because it does not touch the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <thread>

#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedSchema.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "tests/extension/storage/SharedStorageTestSupport.h"

namespace wotd {
namespace {

using testing::SharedContainerTest;

class SharedDatabaseManagerTest : public SharedContainerTest {
  protected:
    // Only shortDate is set, and it is the primary key of StreakObject, so two calls with the same
    // day collide when both are added.
    static StreakObject streak(const char* day) {
        StreakObject s;
        s.shortDate = day;
        return s;
    }
};

TEST_F(SharedDatabaseManagerTest, ConfigurationPointsAtTheGroupContainer) {
    const auto config = SharedDatabaseManager::configuration();
    EXPECT_EQ(config.fileURL, databaseFile());
    EXPECT_EQ(config.schemaVersion, 35u);
    EXPECT_TRUE(config.migrationBlock);
    EXPECT_FALSE(config.encryptionKey);
    EXPECT_FALSE(config.readOnly);
    EXPECT_FALSE(config.inMemoryIdentifier);
    EXPECT_FALSE(config.deleteIfMigrationNeeded);
    EXPECT_FALSE(config.shouldCompactOnLaunch);
    EXPECT_FALSE(config.seedFilePath);
    EXPECT_EQ(config.schema, sharedSchema());
}

TEST_F(SharedDatabaseManagerTest, UnresolvableContainerIsAnObjectStoreError) {
    // The root is a regular file, so no container folder can be created below it.
    const auto blocker = root() / "not-a-folder";
    // The temporary stream writes one byte and closes at the end of the statement, leaving a
    // regular file where a folder is needed.
    std::ofstream(blocker) << "x";
    world().setContainers(blocker);
    EXPECT_THROW(SharedDatabaseManager::openDatabase(), objectstore::Error);
}

TEST_F(SharedDatabaseManagerTest, EachOpenIsAnIndependentHandleOnOneFile) {
    auto writer = SharedDatabaseManager::openDatabase();
    writer.write([&] {
        auto s = streak("20240101");
        writer.add(s);
    });
    auto reader = SharedDatabaseManager::openDatabase();
    EXPECT_EQ(reader.objects<StreakObject>().count(), 1u);

    std::size_t seenOnOtherThread = 0;
    // The thread opens its own handle instead of borrowing writer or reader, and still sees the
    // committed streak.
    std::thread([&] {
        seenOnOtherThread = SharedDatabaseManager::openDatabase().objects<StreakObject>().count();
    }).join();
    EXPECT_EQ(seenOnOtherThread, 1u);
}

TEST_F(SharedDatabaseManagerTest, SafeWriteOpensOneTransactionAndCommitsIt) {
    auto db = SharedDatabaseManager::openDatabase();
    safeWrite(db, [&] {
        EXPECT_TRUE(db.isInWriteTransaction());
        auto s = streak("20240101");
        db.add(s);
    });
    EXPECT_FALSE(db.isInWriteTransaction());
    EXPECT_EQ(SharedDatabaseManager::openDatabase().objects<StreakObject>().count(), 1u);
}

TEST_F(SharedDatabaseManagerTest, SafeWriteInsideATransactionRunsTheBlockInIt) {
    auto db = SharedDatabaseManager::openDatabase();
    db.beginWrite();
    safeWrite(db, [&] {
        auto s = streak("20240101");
        db.add(s);
    });
    // Still the caller's transaction: nothing committed until the caller decides.
    EXPECT_TRUE(db.isInWriteTransaction());
    // Cancelling the caller's transaction also discards what safeWrite added, so the count is back
    // to 0.
    db.cancelWrite();
    EXPECT_EQ(db.objects<StreakObject>().count(), 0u);
}

TEST_F(SharedDatabaseManagerTest, SafeWritePassesAnErrorOnAndCommitsNothing) {
    auto db = SharedDatabaseManager::openDatabase();
    EXPECT_THROW(safeWrite(db,
                           [&] {
                               auto s = streak("20240101");
                               db.add(s);
                               throw std::runtime_error("block failed");
                           }),
                 std::runtime_error);
    // The block's own exception comes out unchanged, and the transaction safeWrite opened is
    // rolled back rather than left open.
    EXPECT_FALSE(db.isInWriteTransaction());
    EXPECT_EQ(db.objects<StreakObject>().count(), 0u);

    // A failing write of the store itself (duplicate primary key) reaches the caller the same way.
    safeWrite(db, [&] {
        auto s = streak("20240101");
        db.add(s);
    });
    EXPECT_THROW(safeWrite(db,
                           [&] {
                               auto again = streak("20240101");
                               db.add(again);
                           }),
                 objectstore::Error);
    // Only the streak from the successful safeWrite remains, because the duplicate write was
    // rolled back.
    EXPECT_EQ(db.objects<StreakObject>().count(), 1u);
}

TEST(SharedDatabaseManagerSession, ProcessSessionIdIsDrawnOnceForTheProcess) {
    const foundation::UUID first = SharedDatabaseManager::processSessionId();
    foundation::UUID fromThread;
    std::thread([&] { fromThread = SharedDatabaseManager::processSessionId(); }).join();
    EXPECT_EQ(fromThread, first);
    EXPECT_EQ(SharedDatabaseManager::processSessionId(), first);
    // Comparing with a default-constructed UUID shows that a value was actually drawn.
    EXPECT_NE(first, foundation::UUID{});
}

}  // namespace
}  // namespace wotd
