/*
 * Builds database files at old schema versions with writeOld and opens them through
 * SharedDatabaseManager or testing::openCountingMigrations. Which numbered migration steps ran is
 * inferred from which stored values changed and which stayed. As the expectations read it,
 * openCountingMigrations records the old version handed to the migration block, or -1 when no
 * migration ran. The clock is fixed at kMigrationTime in SetUp, so steps that stamp the current
 * time give a known date. The failure tests compare raw file bytes to show that a refused open
 * leaves the file as it was.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/AnalyticEvent.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/CrosswordWordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DiscoveryWordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/IdentityUser.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordTwixObject.h"
#include "platform/foundation/Clock.h"
#include "tests/extension/storage/SharedStorageTestSupport.h"

namespace wotd {
namespace {

using objectstore::Migration;
using objectstore::Value;
using objectstore::ValueList;
using testing::SharedContainerTest;

// Fixed UUIDs let the user be fetched by key after migration and let a stored session id be told
// apart from processSessionId.
const foundation::UUID kUser = *foundation::UUID::parse("11111111-2222-4333-8444-555555555555");
const foundation::UUID kStoredSession = *foundation::UUID::parse("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
// It differs from the Date{1000} stored below, so a rewritten updateProfileDate is recognisable.
const foundation::Date kMigrationTime{1'717'000'000};

class SharedDatabaseMigration : public SharedContainerTest {
  protected:
    void SetUp() override {
        SharedContainerTest::SetUp();
        // Steps that stamp the current time, such as the one setting updateProfileDate in the
        // version 12 test, produce exactly this instant.
        world().setNow(kMigrationTime);
    }

    // The folder is created first because the helper writes straight to databaseFile. The old
    // version's schema is used, so fill can set columns the current schema lacks, such as checked
    // or appleId.
    void writeOld(std::uint64_t version, const std::function<void(Migration&)>& fill) {
        std::filesystem::create_directories(containerDirectory());
        testing::writeFileAtVersion(databaseFile(), version, testing::schemaAtVersion(version), fill);
    }
};

TEST_F(SharedDatabaseMigration, FreshContainerCreatesTheFileAtTheCurrentVersionWithoutMigrating) {
    // calledWith starts at 0, so reading -1 afterwards can only come from the helper; the braces
    // on the next line close the handle before the file is queried with SQL.
    std::int64_t calledWith = 0;
    { auto db = testing::openCountingMigrations(calledWith); }
    EXPECT_EQ(calledWith, -1);
    ASSERT_TRUE(std::filesystem::exists(databaseFile()));
    EXPECT_EQ(testing::queryInt(databaseFile(), "PRAGMA user_version"), 35);
    // Every class of the current schema must have exactly one table, named after its className, in
    // the new file.
    for (const auto& cls : sharedSchema().classes) {
        EXPECT_EQ(testing::queryInt(databaseFile(),
                                    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                    "name = '" +
                                        cls.className + "'"),
                  1)
            << cls.className;
    }
}

TEST_F(SharedDatabaseMigration, CurrentFileRunsNoStepAndIsNotRewritten) {
    {
        auto db = SharedDatabaseManager::openDatabase();
        db.write([&] {
            // Values that steps 17 and 21 would change, were they run.
            CollectionObject c;
            c.uid = foundation::UUID::random();
            c.type = CollectionType::custom;
            c.sortBy = objectstore::RawEnum<SortBy>::fromRaw(0);
            c.index = 42;
            db.add(c);
        });
    }
    // Taken after the first handle is closed, so the snapshot is the file as it rests on disk.
    const std::string before = testing::fileBytes(databaseFile());

    std::int64_t calledWith = 0;
    {
        auto db = testing::openCountingMigrations(calledWith);
        const auto c = db.objects<CollectionObject>().first();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->sortBy.raw, 0);
        EXPECT_EQ(c->index, 42);
    }
    EXPECT_EQ(calledWith, -1);
    // Byte equality shows that the reopen wrote nothing, not even a version stamp.
    EXPECT_EQ(testing::fileBytes(databaseFile()), before);
}

TEST_F(SharedDatabaseMigration, Version30RunsOnlyTheGameSteps) {
    writeOld(30, [](Migration& m) {
        m.createObject("WordTwixObject", {{"id", 1}, {"words", ValueList{"alpha", "beta"}}});
        m.createObject("CrosswordWordObject", {{"key", "k1"}, {"coordinates", ValueList{3, 4}}});
        m.createObject("AnalyticEvent",
                       {{"uuid", foundation::UUID::random()}, {"sessionId", kStoredSession}, {"tag", 4}});
        m.createObject("IdentityUser", {{"uuid", kUser},
                                        {"updateProfileDate", foundation::Date{1000}},
                                        {"avatarPath", "me.png"},
                                        {"isSynced", true}});
        m.createObject("StreakObject", {{"shortDate", "20240101"}, {"isSynced", true}, {"isRestored", true}});
    });

    std::int64_t calledWith = 0;
    auto db = testing::openCountingMigrations(calledWith);
    // Version 30 is above what the older steps look for, so only the steps that add game fields
    // change anything.
    EXPECT_EQ(calledWith, 30);

    const auto twix = db.objects<WordTwixObject>().first();
    ASSERT_TRUE(twix);
    EXPECT_EQ(twix->words, (std::vector<std::string>{"alpha", "beta"}));
    // hints and the two crossword reveal fields did not exist at version 30 and read back as empty
    // or false, while the old words and coordinates carry over.
    EXPECT_TRUE(twix->hints.empty());
    const auto crossword = db.objects<CrosswordWordObject>().first();
    ASSERT_TRUE(crossword);
    EXPECT_FALSE(crossword->wordRevealed);
    EXPECT_TRUE(crossword->letterRevealIndices.empty());
    EXPECT_EQ(crossword->coordinates, (std::vector<std::int64_t>{3, 4}));

    // Steps 3 and later are for older files: what the file holds stays.
    const auto event = db.objects<AnalyticEvent>().first();
    ASSERT_TRUE(event);
    // This is still the stored session, unlike the version 12 test, where an older step replaces
    // it with processSessionId.
    EXPECT_EQ(event->sessionId, kStoredSession);
    EXPECT_EQ(event->tag, 4);
    const auto user = db.object<IdentityUser>(kUser);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->updateProfileDate, foundation::Date{1000});
    EXPECT_EQ(user->avatarPath, "me.png");
    EXPECT_TRUE(user->isSynced);
    const auto streak = db.object<StreakObject>(std::string("20240101"));
    ASSERT_TRUE(streak);
    EXPECT_TRUE(streak->isSynced);
    EXPECT_TRUE(streak->isRestored);
}

TEST_F(SharedDatabaseMigration, Version12RunsStepsOneToFourteenThenDedupesWordsAndDefinitions) {
    writeOld(12, [](Migration& m) {
        m.createObject("AnalyticEvent", {{"uuid", foundation::UUID::random()}, {"key", "a"}});
        m.createObject("AnalyticEvent", {{"uuid", foundation::UUID::random()}, {"key", "b"}});
        m.createObject("IdentityUser", {{"uuid", kUser},
                                        {"appleId", "apple-1"},
                                        {"installVersion", "7.1"},
                                        {"pushToken", "token"},
                                        {"tokenBeenRegistred", true}});
        m.createObject("WordOfTheDay",
                       {{"shortDate", "20240101"}, {"lemma", "sun"}, {"checked", true}, {"isOpened", true}});
        m.createObject("QuizObject", {{"id", 7}, {"shortDate", "20240131"}});
        m.createObject("CollectionObject", {{"uid", foundation::UUID::random()},
                                            {"name", "mine"},
                                            {"index", 5},
                                            {"sortBy", 0},
                                            {"type", 3}});
        m.createObject("CollectionObject",
                       {{"uid", foundation::UUID::random()}, {"name", "liked"}, {"index", 9}, {"sortBy", 2}});
        // createObject returns a handle whose key() goes into the list below, so pear refers to
        // both d1 objects before the dedupe.
        const auto d1 = m.createObject("DefinitionObject", {{"id", "d1"}, {"definition", "first"}});
        const auto d1Again = m.createObject("DefinitionObject", {{"id", "d1"}, {"definition", "second"}});
        m.createObject("DefinitionObject", {{"id", "d2"}, {"definition", "other"}});
        m.createObject("WordObject", {{"lemma", "apple"}, {"audioFile", "first"}});
        m.createObject("WordObject", {{"lemma", "apple"}, {"audioFile", "second"}});
        m.createObject("WordObject",
                       {{"lemma", "pear"}, {"definitions", ValueList{d1.key(), d1Again.key()}}});
    });

    std::int64_t calledWith = 0;
    auto db = testing::openCountingMigrations(calledWith);
    EXPECT_EQ(calledWith, 12);

    // Steps 3 to 14.
    for (const auto& event : db.objects<AnalyticEvent>()) {
        // Every old event gets the current process session id and tag 0, whatever its key.
        EXPECT_EQ(event.sessionId, SharedDatabaseManager::processSessionId()) << event.key;
        EXPECT_EQ(event.tag, 0);
    }
    const auto user = db.object<IdentityUser>(kUser);
    ASSERT_TRUE(user);
    // The fixed clock from SetUp makes the stamped date exactly kMigrationTime.
    EXPECT_EQ(user->updateProfileDate, kMigrationTime);
    EXPECT_FALSE(user->avatarPath);
    EXPECT_FALSE(user->vereficationProfileDate);
    const auto word = db.object<WordOfTheDay>(std::string("20240101"));
    ASSERT_TRUE(word);
    EXPECT_TRUE(word->isAvailable);
    EXPECT_TRUE(word->isOpened);
    EXPECT_EQ(word->lemma, "sun");
    const auto quiz = db.objects<QuizObject>().first();
    ASSERT_TRUE(quiz);
    // A quiz id becomes the old id, an underscore and the shortDate: 7 and 20240131 give
    // 7_20240131.
    EXPECT_EQ(quiz->id, "7_20240131");

    // Steps 15 to 21 are for version 11 and older.
    EXPECT_EQ(user->installVersion, "7.1");
    EXPECT_EQ(user->pushToken, "token");
    EXPECT_TRUE(user->tokenBeenRegistred);
    std::map<std::string, CollectionObject> collections;
    for (const auto& c : db.objects<CollectionObject>()) collections[c.name] = c;
    // Index 5 and sortBy 0 stay, whereas the renumbering and sort conversion seen in the version
    // 11 test would have changed them.
    EXPECT_EQ(collections["mine"].index, 5);
    EXPECT_EQ(collections["mine"].sortBy.raw, 0);
    EXPECT_EQ(collections["liked"].index, 9);

    // Steps 22 and 23: the first object per key survives; lists lose the deleted ones.
    ASSERT_EQ(db.objects<WordObject>().count(), 2u);
    // Of the two apple words, the one created first, with audioFile first, is the survivor.
    EXPECT_EQ(db.object<WordObject>(std::string("apple"))->audioFile, "first");
    ASSERT_EQ(db.objects<DefinitionObject>().count(), 2u);
    EXPECT_EQ(db.object<DefinitionObject>(std::string("d1"))->definition, "first");
    const auto pear = db.object<WordObject>(std::string("pear"));
    ASSERT_TRUE(pear);
    const auto definitions = db.resolve(pear->definitions);
    // pear listed d1 and its duplicate; the duplicate's entry goes with it, leaving one reference
    // to the surviving d1.
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_EQ(definitions[0].definition, "first");
}

TEST_F(SharedDatabaseMigration, Version19RenamesCheckedToIsAvailableAndStopsThere) {
    writeOld(19, [](Migration& m) {
        m.createObject("WordOfTheDay", {{"shortDate", "20240101"}, {"checked", true}});
        m.createObject("WordOfTheDay", {{"shortDate", "20240102"}, {"checked", false}});
        m.createObject("CollectionObject",
                       {{"uid", foundation::UUID::random()}, {"index", 3}, {"sortBy", 0}});
        m.createObject("WordObject", {{"lemma", "apple"}});
    });

    // Opened without counting, because only the resulting values are checked here.
    auto db = SharedDatabaseManager::openDatabase();
    EXPECT_TRUE(db.object<WordOfTheDay>(std::string("20240101"))->isAvailable);
    EXPECT_FALSE(db.object<WordOfTheDay>(std::string("20240102"))->isAvailable);
    const auto c = db.objects<CollectionObject>().first();
    ASSERT_TRUE(c);
    // index and sortBy are untouched at version 19, since steps 15 to 21 are for version 11 and
    // older.
    EXPECT_EQ(c->index, 3);
    EXPECT_EQ(c->sortBy.raw, 0);
}

TEST_F(SharedDatabaseMigration, Version11DedupesDiscoveredWordsRenumbersAndConvertsCollections) {
    struct Case {
        const char* name;
        std::int64_t oldSortBy;
        std::int64_t oldType;
        std::int64_t newSortBy;  // raw value
    };
    // The conversion depends on both old fields: a nonzero sortBy is kept as it is. A sortBy of 0
    // becomes 1 for type 3 and 2 for any other integer type, so types 0, 2 and the unknown 9 all
    // give 2.
    const std::vector<Case> cases = {
        {"by-lemma", 1, 0, 1},           {"by-date", 2, 3, 2},
        {"custom-unsorted", 0, 3, 1},    {"discovered-unsorted", 0, 0, 2},
        {"favourite-unsorted", 0, 2, 2}, {"unknown-type-unsorted", 0, 9, 2},
        {"unknown-sort", 7, 3, 7},  // no defined conversion: left as stored
    };
    writeOld(11, [&](Migration& m) {
        m.createObject("DiscoveryWordObject", {{"wordLemma", "cat"}, {"difficulty", 1.0}});
        m.createObject("DiscoveryWordObject", {{"wordLemma", "dog"}, {"difficulty", 2.0}});
        m.createObject("DiscoveryWordObject", {{"wordLemma", "cat"}, {"difficulty", 3.0}});
        for (const auto& c : cases) {
            m.createObject("CollectionObject", {{"uid", foundation::UUID::random()},
                                                {"name", c.name},
                                                {"sortBy", c.oldSortBy},
                                                {"type", c.oldType}});
        }
        m.createObject("CollectionObject",
                       {{"uid", foundation::UUID::random()}, {"name", "type-not-integer"}, {"sortBy", 0}});
        // Values under the old column names isOppened and oppendShortDate reappear below in
        // isOpened and openedShortDate.
        m.createObject("WordOfTheDay", {{"shortDate", "20240101"},
                                        {"checked", true},
                                        {"isOppened", true},
                                        {"oppendShortDate", "20240105"}});
        m.createObject("IdentityUser", {{"uuid", kUser}, {"installVersion", "7.1"}, {"appleId", "apple-1"}});
    });
    // Another program stored text where the old integer type belongs.
    testing::execSql(databaseFile(),
                     "UPDATE CollectionObject SET type = 'custom' WHERE name = 'type-not-integer'");

    std::int64_t calledWith = 0;
    auto db = testing::openCountingMigrations(calledWith);
    EXPECT_EQ(calledWith, 11);

    ASSERT_EQ(db.objects<DiscoveryWordObject>().count(), 2u);
    // The first cat, with difficulty 1.0, survives, and the later 3.0 duplicate is deleted.
    EXPECT_EQ(db.object<DiscoveryWordObject>(std::string("cat"))->difficulty, 1.0);
    EXPECT_EQ(db.object<DiscoveryWordObject>(std::string("dog"))->difficulty, 2.0);

    std::map<std::string, CollectionObject> collections;
    std::vector<std::int64_t> indices;
    for (const auto& c : db.objects<CollectionObject>()) {
        collections[c.name] = c;
        indices.push_back(c.index);
    }
    for (const auto& c : cases) {
        EXPECT_EQ(collections[c.name].sortBy.raw, c.newSortBy)
            << c.name << ": old sortBy " << c.oldSortBy << ", old type " << c.oldType;
    }
    // type-not-integer holds text where the step reads an integer type, so no conversion applies
    // and its sortBy 0 stays as stored.
    EXPECT_EQ(collections["type-not-integer"].sortBy.raw, 0);
    // Seven case collections plus type-not-integer make eight, and each index equals its position
    // in the order the store returns them.
    EXPECT_EQ(indices, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));

    const auto word = db.object<WordOfTheDay>(std::string("20240101"));
    ASSERT_TRUE(word);
    EXPECT_TRUE(word->isOpened);
    EXPECT_EQ(word->openedShortDate, "20240105");
    EXPECT_TRUE(word->isAvailable);

    const auto user = db.object<IdentityUser>(kUser);
    ASSERT_TRUE(user);
    // pushToken and tokenBeenRegistred are cleared from version 11 files, while the version 12
    // test keeps them.
    EXPECT_FALSE(user->pushToken);
    EXPECT_FALSE(user->tokenBeenRegistred);
    EXPECT_EQ(user->installVersion, "7.1");  // step 16 is for version 9 and older
}

TEST_F(SharedDatabaseMigration, Version5RewritesQuizIdsAndRestoresAccountFields) {
    writeOld(5, [](Migration& m) {
        m.createObject("QuizObject", {{"id", 7}, {"shortDate", "20240131"}, {"questions", ValueList{"q1"}}});
        m.createObject("QuizObject", {{"id", 8}});
        m.createObject("QuizObject", {{"id", 9}, {"shortDate", "20240201"}});
        m.createObject("QuizObject", {{"id", 10}, {"shortDate", "20240202"}});
        m.createObject("IdentityUser", {{"uuid", kUser}, {"appleId", "apple-1"}});
        m.createObject("WordOfTheDay", {{"shortDate", "20240101"}, {"lemma", "sun"}});
    });
    // Another program stored a text id and a shortDate that is not text.
    testing::execSql(databaseFile(),
                     "UPDATE QuizObject SET id = 'legacy-9' WHERE id = 9;"
                     "UPDATE QuizObject SET shortDate = X'3230' WHERE id = 10");

    std::int64_t calledWith = 0;
    auto db = testing::openCountingMigrations(calledWith);
    EXPECT_EQ(calledWith, 5);

    std::vector<std::string> ids;
    for (const auto& quiz : db.objects<QuizObject>()) {
        ids.push_back(quiz.id);
        EXPECT_EQ(quiz.type, QuizType::minute) << quiz.id;
        EXPECT_FALSE(quiz.isStarted) << quiz.id;
    }
    // Row 7 with shortDate 20240131 gives 7_20240131. Rows 8, with no shortDate, and 10, whose
    // shortDate is a blob rather than text, get an empty suffix. The text id legacy-9 is left
    // alone, and the order follows creation.
    EXPECT_EQ(ids, (std::vector<std::string>{"7_20240131", "8_", "legacy-9", "10_"}));
    EXPECT_EQ(db.object<QuizObject>(std::string("7_20240131"))->questions, std::vector<std::string>{"q1"});

    const auto user = db.object<IdentityUser>(kUser);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->appleId, "apple-1");
    // Version 5 runs the step that sets installVersion to 8.4.11, which the version 11 test shows
    // is skipped for files newer than version 9.
    EXPECT_EQ(user->installVersion, "8.4.11");
    const auto word = db.object<WordOfTheDay>(std::string("20240101"));
    ASSERT_TRUE(word);
    EXPECT_EQ(word->lemma, "sun");
}

TEST_F(SharedDatabaseMigration, FailedMigrationLeavesTheFileAsItWas) {
    // Two discovered words whose old key is not text: the dedupe step leaves both alone, so both end up
    // with the same empty primary key and the migration cannot complete.
    writeOld(11, [](Migration& m) {
        m.createObject("DiscoveryWordObject", {{"wordLemma", "cat"}});
        m.createObject("DiscoveryWordObject", {{"wordLemma", "x"}});
        m.createObject("DiscoveryWordObject", {{"wordLemma", "y"}});
    });
    testing::execSql(databaseFile(),
                     "UPDATE DiscoveryWordObject SET wordLemma = X'05' WHERE wordLemma IN ('x', 'y')");
    const std::string before = testing::fileBytes(databaseFile());
    ASSERT_FALSE(before.empty());

    EXPECT_THROW(SharedDatabaseManager::openDatabase(), objectstore::Error);
    // Unchanged bytes and a user_version still at 11 show that the partial migration was rolled
    // back as a whole.
    EXPECT_EQ(testing::fileBytes(databaseFile()), before);
    EXPECT_EQ(testing::queryInt(databaseFile(), "PRAGMA user_version"), 11);
}

TEST_F(SharedDatabaseMigration, FileFromANewerVersionIsNeverTouched) {
    std::filesystem::create_directories(containerDirectory());
    {
        // Built by hand rather than through the manager, so the file can be stamped with version
        // 36, one above the manager's 35.
        objectstore::Configuration config;
        config.fileURL = databaseFile();
        config.schema = sharedSchema();
        config.schemaVersion = 36;
        auto db = objectstore::Database::open(config);
        db.write([&] {
            StreakObject s;
            s.shortDate = "20240101";
            db.add(s);
        });
    }
    const std::string before = testing::fileBytes(databaseFile());

    EXPECT_THROW(SharedDatabaseManager::openDatabase(), objectstore::Error);
    // The refused open neither downgrades nor rewrites the newer file.
    EXPECT_EQ(testing::fileBytes(databaseFile()), before);
}

}  // namespace
}  // namespace wotd
