// Processes killed with SIGKILL at many points during a migration of an old file and during a burst of
// writes: the file must always open afterwards, with every committed change and nothing half-done.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "tests/extension/storage/SharedSchemaHistory.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace wotd::reliability {
namespace {

using objectstore::Migration;
using objectstore::ValueList;

// A pipe whose write end the child keeps; the parent reads what the child reports.
struct Pipe {
    // An end set to -1 is closed, and the destructor skips it, so closeWrite followed by
    // destruction never closes the same descriptor twice.
    int fds[2] = {-1, -1};
    Pipe() {
        if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    void closeWrite() {
        close(fds[1]);
        fds[1] = -1;
    }
    void send(std::int32_t value) const {
        // Runs only in the child: a short write ends it at once with code 101, which waitChild
        // reports instead of a normal result. Each 4-byte write is under PIPE_BUF, so it reaches
        // the pipe whole or not at all.
        if (write(fds[1], &value, sizeof value) != sizeof value) _exit(101);
    }
    // The next value; nullopt at end of file.
    std::optional<std::int32_t> receive() const {
        // Loops because read may return fewer bytes than asked. It retries on EINTR and gives up
        // on end of file or on any other error, so a value cut short at end of file is dropped.
        std::int32_t value = 0;
        std::size_t got = 0;
        while (got < sizeof value) {
            const ssize_t n = read(fds[0], reinterpret_cast<char*>(&value) + got, sizeof value - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            got += static_cast<std::size_t>(n);
        }
        return value;
    }
};

// Sleeps in the calling thread before signalling. A child that already exited stays unreaped until
// waitChild, so its pid cannot be reused and the SIGKILL has no effect.
void killAfter(pid_t pid, std::chrono::microseconds delay) {
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
}

void copyDatabase(const fs::path& from, const fs::path& to) {
    // Removes the destination's WAL, shared-memory and journal files left by a killed child, so
    // they cannot be read together with the fresh copy.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(to.string() + suffix);
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to);
    // The WAL is copied too, so changes not yet checkpointed into the main file come along.
    if (fs::exists(from.string() + "-wal")) fs::copy_file(from.string() + "-wal", to.string() + "-wal");
}

// A version-11 file with a few thousand objects that most migration steps touch: renamed and copied
// word-of-the-day properties, discovered words, dictionary words and definitions with duplicate keys,
// collections whose sort order is converted, integer quiz ids, users.
void writeVersion11(const fs::path& file) {
    testing::writeFileAtVersion(file, 11, testing::schemaAtVersion(11), [](Migration& m) {
        // 300 consecutive days from 2021-01-01. Every second word is checked, and every third is
        // opened on its own date.
        for (int i = 0; i < 300; ++i) {
            const std::string day =
                shortDate(instant("2021-01-01T12:00:00Z").addingTimeInterval(86400.0 * i));
            m.createObject("WordOfTheDay", {{"shortDate", day},
                                            {"lemma", "word" + std::to_string(i)},
                                            {"definition", "meaning " + std::to_string(i)},
                                            {"checked", i % 2 == 0},
                                            {"isOppened", i % 3 == 0},
                                            {"oppendShortDate", i % 3 == 0 ? day : std::string()}});
            m.createObject("StreakObject", {{"shortDate", day}});
        }
        // The modulos repeat keys in 150 objects: 120 distinct discovered words, 130 definition
        // ids and 125 lemmas.
        for (int i = 0; i < 150; ++i) {
            m.createObject("DiscoveryWordObject", {{"wordLemma", "found" + std::to_string(i % 120)}});
            const auto d = m.createObject("DefinitionObject", {{"id", "def" + std::to_string(i % 130)},
                                                               {"definition", "text " + std::to_string(i)}});
            m.createObject("WordObject", {{"lemma", "lemma" + std::to_string(i % 125)},
                                          {"definitions", ValueList{d.key()}}});
        }
        for (int i = 0; i < 30; ++i) {
            m.createObject("CollectionObject", {{"uid", foundation::UUID::random()},
                                                {"name", "collection " + std::to_string(i)},
                                                {"sortBy", i % 3},
                                                {"type", i % 5}});
            // Integer ids 0 to 29. The dates run from "20240110" to "20240129", so ten of them
            // repeat.
            m.createObject("QuizObject", {{"id", i}, {"shortDate", "202401" + std::to_string(10 + i % 20)}});
        }
        m.createObject("IdentityUser", {{"uuid", foundation::UUID::random()}, {"appleId", "apple"}});
    });
}

class CrashSafetyTest : public ReliabilityTest {};

TEST_F(CrashSafetyTest, MigrationKilledAtAnyPointLeavesTheOldFileOrTheFullyMigratedOne) {
    const fs::path original = root_ / "original" / "default.sqlite";
    fs::create_directories(original.parent_path());
    writeVersion11(original);
    const std::string oldContent = contentDump(original);
    // rfind with position 0 tests a prefix, so the dump must begin with "version 11".
    ASSERT_EQ(oldContent.rfind("version 11\n", 0), 0u);

    // The reference: the same file migrated without interruption, by a child like the ones killed below,
    // timed from the moment it starts opening until it exits.
    auto startMigration = [&] {
        copyDatabase(original, databaseFile());
        // The child reports before it opens the database, so the timing and the kill delays start
        // once the child is running, not when the fork begins.
        Pipe ready;
        const pid_t child = startChild([&] {
            ready.send(1);
            // The handle goes unused; the test relies on opening alone to leave the file at
            // version 35.
            auto db = SharedDatabaseManager::openDatabase();
            return 0;
        });
        // The parent drops its write end, so receive sees end of file if the child dies without
        // reporting instead of blocking forever.
        ready.closeWrite();
        if (!ready.receive()) ADD_FAILURE() << "the child did not start";
        return child;
    };
    const pid_t reference = startMigration();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(waitChild(reference), 0);
    const auto migration =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const std::string migratedContent = contentDump(databaseFile());
    ASSERT_EQ(migratedContent.rfind("version 35\n", 0), 0u);

    // Kill points spread evenly from the start of the open to 50 % past its usual end.
    constexpr int trials = 16;
    int keptOld = 0, migrated = 0, finished = 0;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE("trial " + std::to_string(t));
        const pid_t child = startMigration();
        // The delay is migration × 1.5 × t / 16, multiplied before the integer division. With a
        // migration of 80000 us, trial 8 waits 60000 us; trial 0 kills at once and trial 15 at
        // 112500 us.
        killAfter(child, migration * 15 * t / (10 * trials));
        // A child that finished before the signal returns 0, and a killed one returns 137.
        if (waitChild(child) == 0) ++finished;

        const std::string after = contentDump(databaseFile());
        // Only two states are accepted: byte-for-byte the old dump, or exactly the reference dump.
        if (after.rfind("version 11\n", 0) == 0) {
            ++keptOld;
            ASSERT_EQ(after, oldContent) << "an interrupted migration changed the old data";
        } else {
            ++migrated;
            ASSERT_EQ(after, migratedContent) << "a committed migration lost or changed data";
        }
        // The returned database is a temporary dropped at the end of the statement. The reopen
        // must then carry the file to the reference content.
        ASSERT_NO_THROW(SharedDatabaseManager::openDatabase());
        ASSERT_EQ(contentDump(databaseFile()), migratedContent);
    }
    // The counts are only reported; a kill may land after the file is already migrated.
    EXPECT_GT(keptOld, 0) << "no kill landed inside the migration";
    std::printf(
        "crash safety: %d kills during a migration (%lld us): %d left version 11 intact, %d fully "
        "migrated (%d had finished), 0 lost\n",
        trials, static_cast<long long>(migration.count()), keptOld, migrated, finished);
}

TEST_F(CrashSafetyTest, WriteBurstKilledAtAnyPointKeepsEveryCommittedTransactionWhole) {
    { auto db = SharedDatabaseManager::openDatabase(); }
    const foundation::Date base = instant("2000-01-01T12:00:00Z");
    // A fixed seed repeats the same kill points on every run.
    std::mt19937 random(20240306);
    constexpr int trials = 20;
    int acknowledged = -1;  // the last transaction a writer reported as committed
    int stored = 0;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE("trial " + std::to_string(t));
        Pipe committed;
        const pid_t child = startChild([&] {
            auto db = SharedDatabaseManager::openDatabase();
            // Each transaction adds one word and the streak day of the same date: both or neither.
            for (int i = static_cast<int>(db.objects<WordOfTheDay>().count());; ++i) {
                db.write([&] {
                    WordOfTheDay w;
                    w.lemma = "b" + std::to_string(i);
                    w.shortDate = shortDate(base.addingTimeInterval(86400.0 * i));
                    db.add(w);
                    StreakObject s;
                    s.shortDate = w.shortDate;
                    db.add(s);
                });
                // Sent only after write returns, so every reported index was committed first.
                committed.send(i);
            }
            return 0;
        });
        committed.closeWrite();
        // Waits for 1 to 24 acknowledgements before arming the kill, so each trial commits at
        // least one transaction.
        const int killAt = std::uniform_int_distribution<int>(1, 24)(random);
        for (int seen = 0; seen < killAt; ++seen) {
            auto i = committed.receive();
            ASSERT_TRUE(i) << "the writer stopped";
            acknowledged = *i;
        }
        killAfter(child, std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        while (auto i = committed.receive()) acknowledged = *i;
        // 137 means SIGKILL. An exception (100) or a failed report (101) shows up here as a
        // different code.
        EXPECT_EQ(waitChild(child), 128 + SIGKILL);

        // Reports an open error with its message as a failure, then rethrows to end the test.
        objectstore::Database db = [] {
            try {
                return SharedDatabaseManager::openDatabase();
            } catch (const objectstore::Error& e) {
                ADD_FAILURE() << e.what();
                throw;
            }
        }();
        const auto words = db.objects<WordOfTheDay>();
        const auto streaks = db.objects<StreakObject>();
        // Each transaction adds one of each type, so unequal counts mean part of a transaction
        // survived.
        ASSERT_EQ(words.count(), streaks.count()) << "a transaction was split";
        stored = static_cast<int>(words.count());
        // If the last acknowledgement was 41, at least 42 words must be stored. One more is
        // allowed when the kill fell between commit and report.
        ASSERT_GE(stored, acknowledged + 1) << "an acknowledged commit was lost";
        std::set<std::string> lemmas;
        for (const auto& w : words) lemmas.insert(w.lemma);
        // All stored names b0 to b(stored−1) must be present. Since the count equals stored, there
        // is no gap, duplicate or foreign word.
        for (int i = 0; i < stored; ++i) ASSERT_TRUE(lemmas.contains("b" + std::to_string(i))) << i;
    }
    std::printf("crash safety: %d kills during a burst of writes, %d transactions committed, 0 lost\n",
                trials, stored);
}

}  // namespace
}  // namespace wotd::reliability
