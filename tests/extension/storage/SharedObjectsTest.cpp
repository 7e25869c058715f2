/*
 * Checks how the stored model types behave when written through a handle from
 * SharedDatabaseManager. It covers the values a new object reads back with, fields that are never
 * persisted, and how deleting an object prunes the lists and links that point at it. It also
 * checks equality by stored identity and matching of UUID keys regardless of the case of the
 * stored text. execSql and queryInt inspect or alter the file directly, beside the handle.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DiscoveryWordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/IdentityUser.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordInCollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay_Old.h"
#include "tests/extension/storage/SharedStorageTestSupport.h"

namespace wotd {
namespace {

using testing::execSql;
using testing::queryInt;
using testing::SharedContainerTest;

class SharedObjects : public SharedContainerTest {};

TEST_F(SharedObjects, NewObjectsReadBackWithTheirInitialValues) {
    auto db = SharedDatabaseManager::openDatabase();
    db.write([&] {
        WordOfTheDay word;
        word.shortDate = "20240101";
        db.add(word);
        CollectionObject collection;
        // Added with no fields set, so what is read back below is the type's initial state.
        db.add(collection);
        IdentityUser user;
        db.add(user);
        QuizQuestionObject question;
        question.id = "q";
        db.add(question);
    });

    const auto word = db.objects<WordOfTheDay>().first();
    ASSERT_TRUE(word);
    EXPECT_EQ(word->partOfSpeech, PartOfSpeech::none);
    EXPECT_EQ(word->likeState, LikeState::none);
    EXPECT_FALSE(word->isAvailable);
    EXPECT_FALSE(word->isOpened);
    EXPECT_FALSE(word->isFlipped);
    // No quiz link is set, so wotDQuiz reads back empty.
    EXPECT_FALSE(word->wotDQuiz);

    const auto collection = db.objects<CollectionObject>().first();
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->type, CollectionType::discovered);
    EXPECT_TRUE(collection->words.empty());

    const auto user = db.objects<IdentityUser>().first();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->role, UserRole::user);
    for (bool flag : {user->tokenBeenRegistred, user->synced, user->isLoged, user->isWeb,
                      user->stripeSubsctiptionActive, user->isSynced, user->isNew}) {
        EXPECT_FALSE(flag);
    }

    const auto question = db.objects<QuizQuestionObject>().first();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->timeMillisec, 0);
    EXPECT_EQ(question->wastedLives, 0);
    EXPECT_TRUE(question->answers.empty());
}

TEST_F(SharedObjects, NonPersistedFieldsNeverReachTheFile) {
    {
        auto db = SharedDatabaseManager::openDatabase();
        db.write([&] {
            WordOfTheDay word;
            word.shortDate = "20240101";
            // Set both before add and before update, so neither path may write it.
            word.isFlipped = true;
            db.add(word);
            word.isFlipped = true;
            db.update(word);
            WordOfTheDay_Old old;
            old.isFlipped = true;
            db.add(old);
            IdentityUser user;
            user.isNew = true;
            db.add(user);
        });
        EXPECT_FALSE(db.object<WordOfTheDay>(std::string("20240101"))->isFlipped);
        EXPECT_FALSE(db.objects<WordOfTheDay_Old>().first()->isFlipped);
        EXPECT_FALSE(db.objects<IdentityUser>().first()->isNew);
    }
    for (const auto& [table, column] :
         {std::pair{"WordOfTheDay", "isFlipped"}, std::pair{"WordOfTheDay_Old", "isFlipped"},
          std::pair{"IdentityUser", "isNew"}}) {
        EXPECT_EQ(testing::queryInt(databaseFile(), std::string("SELECT count(*) FROM pragma_table_info('") +
                                                        table + "') WHERE name = '" + column + "'"),
                  0)
            << table << "." << column;
    }
}

TEST_F(SharedObjects, DeletingAMembershipKeepsListsAndInverseRelationsConsistent) {
    auto db = SharedDatabaseManager::openDatabase();
    WordObject word;
    WordInCollectionObject kept, removed;
    db.write([&] {
        word.lemma = "apple";
        db.add(word);
        kept.wordLemma = "apple";
        // Both memberships point at the same word, giving it two inverse links through word.
        kept.word = word;
        removed.wordLemma = "apple";
        removed.word = word;
        db.add(kept);
        db.add(removed);
        CollectionObject first, second;
        first.uid = foundation::UUID::random();
        first.name = "first";
        // removed appears twice in first and once in second, so deletion must strip every
        // occurrence.
        first.words = {removed, kept, removed};
        second.uid = foundation::UUID::random();
        second.name = "second";
        second.words = {removed};
        db.add(first);
        db.add(second);
    });
    ASSERT_EQ(db.linkingObjects<WordInCollectionObject>(word, "word").count(), 2u);
    // Two rather than three, because each linking collection counts once however often it lists
    // removed.
    ASSERT_EQ(db.linkingObjects<CollectionObject>(removed, "words").count(), 2u);

    db.write([&] { db.remove(removed); });

    for (const auto& c : db.objects<CollectionObject>()) {
        for (const auto& ref : c.words) EXPECT_NE(ref.key, removed._key) << c.name;
    }
    // Both occurrences of removed are gone from first, leaving only kept.
    EXPECT_EQ(db.objects<CollectionObject>().where("name", "first").first()->words,
              (std::vector<objectstore::Ref<WordInCollectionObject>>{kept}));
    EXPECT_TRUE(db.objects<CollectionObject>().where("name", "second").first()->words.empty());
    const auto memberships = db.linkingObjects<WordInCollectionObject>(word, "word");
    // removed also pointed at word, so once it is deleted only kept links to word.
    ASSERT_EQ(memberships.count(), 1u);
    EXPECT_EQ(memberships[0], kept);
}

TEST_F(SharedObjects, DeletingAWordOrDefinitionClearsLinksAndLists) {
    auto db = SharedDatabaseManager::openDatabase();
    WordObject word;
    DefinitionObject definition, other;
    db.write([&] {
        definition.id = "d1";
        other.id = "d2";
        db.add(definition);
        db.add(other);
        word.lemma = "apple";
        word.definitions = {definition, other};
        db.add(word);
        DiscoveryWordObject discovered;
        discovered.lemma = "apple";
        discovered.word = word;
        db.add(discovered);
    });
    ASSERT_EQ(db.linkingObjects<WordObject>(definition, "definitions").count(), 1u);

    db.write([&] { db.remove(definition); });
    // Removing a definition drops it from every list that held it, leaving the word with other
    // only.
    EXPECT_EQ(db.object<WordObject>(std::string("apple"))->definitions,
              (std::vector<objectstore::Ref<DefinitionObject>>{other}));

    db.write([&] { db.remove(word); });
    const auto discovered = db.object<DiscoveryWordObject>(std::string("apple"));
    ASSERT_TRUE(discovered);
    // The to-one link from discovered is cleared rather than left pointing at the deleted word,
    // and other no longer has any word linking to it.
    EXPECT_FALSE(discovered->word);
    EXPECT_EQ(db.linkingObjects<WordObject>(other, "definitions").count(), 0u);
}

TEST_F(SharedObjects, EqualityIsTheSameStoredObject) {
    auto db = SharedDatabaseManager::openDatabase();
    WordOfTheDay a, b;
    a.shortDate = "20240101";
    b.shortDate = "20240102";
    a.lemma = b.lemma = "sun";
    db.write([&] {
        db.add(a);
        db.add(b);
    });
    const auto readA = db.object<WordOfTheDay>(std::string("20240101"));
    ASSERT_TRUE(readA);
    // The two are equal though they are separate instances, while a and b, which share a lemma,
    // differ: equality follows the stored object, not field values.
    EXPECT_EQ(*readA, a);
    EXPECT_NE(a, b);

    WordOfTheDay unstored;
    const WordOfTheDay copy = unstored;
    EXPECT_EQ(unstored, unstored);
    // An unstored object equals only itself, and a copy with identical fields is unequal.
    EXPECT_NE(unstored, copy);
    EXPECT_NE(unstored, a);
}

TEST_F(SharedObjects, UuidsMatchWhateverTheCaseOfTheStoredText) {
    const auto id = *foundation::UUID::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    auto db = SharedDatabaseManager::openDatabase();
    db.write([&] {
        IdentityUser user;
        user.uuid = id;
        user.email = "first@example.com";
        db.add(user);
        ProgressStreakObject stage;
        stage.sessionId = id;
        db.add(stage);
    });
    // Each pass rewrites the key text with a different letter case of the same UUID.
    for (const char* stored :
         {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "0A1b2C3d-4E5f-4A6b-8C7d-9E0f1A2b3C4d"}) {
        SCOPED_TRACE(stored);
        // As another writer of the file would store them.
        execSql(databaseFile(), std::string("UPDATE IdentityUser SET uuid = '") + stored +
                                    "'; UPDATE ProgressStreakObject SET sessionId = '" + stored + "';");

        ASSERT_TRUE(db.object<IdentityUser>(id));
        EXPECT_EQ(db.object<IdentityUser>(id)->email, "first@example.com");
        // A query on the sessionId field matches the same way as the primary key lookup.
        EXPECT_EQ(db.objects<ProgressStreakObject>().where(&ProgressStreakObject::sessionId, id).count(), 1u);

        IdentityUser sameKey;
        sameKey.uuid = id;
        // Keys match regardless of case, so adding the same UUID again is a duplicate even though
        // the stored text differs in case.
        EXPECT_THROW(db.write([&] { db.add(sameKey); }), objectstore::Error) << "a duplicate by case only";
        sameKey.email = "second@example.com";
        // With UpdatePolicy::modified the existing row is updated instead of a second one being
        // inserted, so the count stays 1.
        db.write([&] { db.add(sameKey, objectstore::UpdatePolicy::modified); });
        EXPECT_EQ(db.objects<IdentityUser>().count(), 1u);
        EXPECT_EQ(db.object<IdentityUser>(id)->email, "second@example.com");
        sameKey.email = "first@example.com";
        db.write([&] { db.add(sameKey, objectstore::UpdatePolicy::modified); });
    }
    // Reading leaves the stored text as it is.
    EXPECT_EQ(queryInt(databaseFile(),
                       "SELECT sessionId = '0A1b2C3d-4E5f-4A6b-8C7d-9E0f1A2b3C4d' FROM ProgressStreakObject"),
              1);
}

}  // namespace
}  // namespace wotd
