/*
 * Checks the shared schema and the storage objects built on it: the classes it declares, how their
 * links resolve, the initial values new objects get, which fields each object's hash combines, the
 * equality rules of quiz questions, and how streak models are built from stored objects. The
 * schema is a single shared value returned by sharedSchema(), read by every test and never changed
 * here. Each case sets only the fields it needs on default-constructed objects, then copies the
 * object and changes one or two fields, so each expectation isolates a single rule.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/BaseWotdObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DiscoveryWordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/IdentityUser.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionIntObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedSchema.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/TodayCardObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordInCollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDayQuizObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay_Old.h"

namespace wotd {
namespace {

using objectstore::PropertyType;
using objectstore::Value;

// Requires every class to appear exactly once and the names to match the expected set. Every
// forward link must name a declared class, every backlink must point at a link property that leads
// back to its own class, and no class may have more than one primary key.
TEST(SharedSchema, DeclaresEachClassOnceWithRelationsThatResolve) {
    const auto& schema = sharedSchema();
    const std::set<std::string> expected = {
        "WordOfTheDay",       "WordOfTheDay_Old",       "BaseWotdObject",       "WordObject",
        "DefinitionObject",   "DiscoveryWordObject",    "TodayCardObject",      "WordInCollectionObject",
        "CollectionObject",   "WordOfTheDayQuizObject", "StreakObject",         "ProgressStreakObject",
        "SparkObject",        "DailyGoalXpObject",      "QuizObject",           "QuizIntObject",
        "QuizQuestionObject", "QuizQuestionIntObject",  "CrosswordWordObject",  "HangmanWordObject",
        "WordTwixObject",     "StopSayingWordObject",   "StopSayingStepObject", "CoinTransactionObject",
        "ActionExpObject",    "ActionExpConfigObject",  "AnalyticEvent",        "IdentityUser",
        "NetworkLogObject"};
    std::set<std::string> names;
    // insert().second is false on a repeat, so a duplicated class fails here with its name; the
    // set comparison below would hide duplicates.
    for (const auto& cls : schema.classes) EXPECT_TRUE(names.insert(cls.className).second) << cls.className;
    EXPECT_EQ(names, expected);

    for (const auto& cls : schema.classes) {
        int primaryKeys = 0;
        for (const auto& p : cls.properties) {
            const std::string where = cls.className + "." + p.name;
            // A bool adds 0 or 1, so this counts the primary-key properties of the class.
            primaryKeys += p.isPrimaryKey;
            if (p.type == PropertyType::Object) {
                // objectSchema returns null for a class name the schema does not declare.
                EXPECT_NE(schema.objectSchema(p.objectClassName), nullptr) << where;
                if (!p.isList) {
                    EXPECT_TRUE(p.isOptional) << where << ": a single link is always optional";
                }
            }
            // ASSERT rather than EXPECT because origin and link are dereferenced next; a null
            // would otherwise crash the test.
            if (p.type == PropertyType::LinkingObjects) {
                const auto* origin = schema.objectSchema(p.objectClassName);
                ASSERT_NE(origin, nullptr) << where;
                const auto* link = origin->property(p.linkOriginPropertyName);
                ASSERT_NE(link, nullptr) << where;
                EXPECT_EQ(link->type, PropertyType::Object) << where;
                // The origin property must link to this very class, so the backlink of a list from
                // A to B sits in B and names A.
                EXPECT_EQ(link->objectClassName, cls.className) << where;
            }
        }
        EXPECT_LE(primaryKeys, 1) << cls.className;
    }
}

// Properties whose initial value is part of the format: what a new object holds, and what a migration
// gives a property new since the stored version.
TEST(SharedSchema, InitialValuesOfTheSchema) {
    struct Case {
        const char* cls;
        const char* property;
        Value initial;
    };
    const Case cases[] = {
        {"WordOfTheDay", "partOfSpeech", Value(-1)},
        {"WordOfTheDay", "likeState", Value(3)},
        {"WordOfTheDay", "isAvailable", Value(false)},
        {"WordOfTheDay_Old", "partOfSpeech", Value(-1)},
        {"BaseWotdObject", "likeState", Value(3)},
        {"CollectionObject", "type", Value(0)},
        {"IdentityUser", "role", Value("user")},
        {"IdentityUser", "tokenBeenRegistred", Value(false)},
        {"QuizQuestionObject", "timeMillisec", Value(0)},
        {"QuizQuestionIntObject", "wastedLives", Value(0)},
        {"ActionExpObject", "isSynced", Value(false)},
    };
    for (const auto& c : cases) {
        const auto* cls = sharedSchema().objectSchema(c.cls);
        ASSERT_NE(cls, nullptr) << c.cls;
        const auto* p = cls->property(c.property);
        ASSERT_NE(p, nullptr) << c.cls << "." << c.property;
        // Compares what the schema derives for a property with the value the format fixes, e.g.
        // IdentityUser.role must start as "user".
        EXPECT_EQ(objectstore::defaultValue(*p), c.initial) << c.cls << "." << c.property;
    }
}

// Pins which fields each hash combines: a field changed without changing the hash is left out, and
// a field whose change alters the hash is in.
TEST(SharedObjectHash, CombinesOnlyTheListedFieldsInOrder) {
    WordOfTheDay a;
    a.lemma = "sun";
    a.shortDate = "20240101";
    a.isOpened = true;
    a.wordHash = "h";
    WordOfTheDay b = a;
    b.definition = "another";
    b.likes = 9;
    b.isAvailable = true;
    b._key = objectstore::ObjectKey{5};
    // definition, likes, isAvailable and _key all differ between a and b, yet the hashes match, so
    // none of them is hashed.
    EXPECT_EQ(std::hash<WordOfTheDay>{}(a), std::hash<WordOfTheDay>{}(b));
    WordOfTheDay opened = a;
    opened.isOpened = false;
    EXPECT_NE(std::hash<WordOfTheDay>{}(a), std::hash<WordOfTheDay>{}(opened));
    WordOfTheDay swapped = a;
    // Swapping lemma and shortDate keeps the same two values, so a changed hash shows they are
    // combined in order and not by an order-blind mix.
    std::swap(swapped.lemma, swapped.shortDate);
    EXPECT_NE(std::hash<WordOfTheDay>{}(a), std::hash<WordOfTheDay>{}(swapped));

    WordOfTheDay_Old old;
    old.lemma = "sun";
    WordOfTheDay_Old oldOther = old;
    oldOther.checked = true;
    EXPECT_EQ(std::hash<WordOfTheDay_Old>{}(old), std::hash<WordOfTheDay_Old>{}(oldOther));

    BaseWotdObject base;
    base.id = 1;
    BaseWotdObject baseOther = base;
    baseOther.vibe = "x";
    EXPECT_EQ(std::hash<BaseWotdObject>{}(base), std::hash<BaseWotdObject>{}(baseOther));
    baseOther.illustrationUrl = "u";
    // vibe is not hashed but illustrationUrl is.
    EXPECT_NE(std::hash<BaseWotdObject>{}(base), std::hash<BaseWotdObject>{}(baseOther));

    TodayCardObject card;
    card.lightImageUrl = "";
    TodayCardObject noImage = card;
    noImage.lightImageUrl.reset();
    // isSelected changes too; the difference asserted below is credited to the unset optional
    // against the empty text.
    noImage.isSelected = true;
    EXPECT_NE(std::hash<TodayCardObject>{}(card), std::hash<TodayCardObject>{}(noImage))
        << "an empty optional text differs from an empty text";
    TodayCardObject otherKind = card;
    otherKind.typeOfCard = TypeOfCard::chat;
    EXPECT_NE(std::hash<TodayCardObject>{}(card), std::hash<TodayCardObject>{}(otherKind));

    IdentityUser user;
    user.email = "a@b.c";
    IdentityUser userOther = user;
    userOther.fullName = "Name";
    userOther.isNew = true;
    EXPECT_EQ(std::hash<IdentityUser>{}(user), std::hash<IdentityUser>{}(userOther));
    userOther.appleId = "apple";
    // fullName and isNew are left out of the hash; appleId is in it.
    EXPECT_NE(std::hash<IdentityUser>{}(user), std::hash<IdentityUser>{}(userOther));
}

// Builds a transfer record for the equality cases; the id is passed in so the tests can show when
// ids count.
QuizQuestionDto dto(std::int64_t id, std::string question, std::vector<std::string> answers,
                    std::string correct) {
    QuizQuestionDto d;
    d.id = id;
    d.question = std::move(question);
    d.answers = std::move(answers);
    d.correct = std::move(correct);
    return d;
}

// Same as dto but builds a QuizQuestionModel, the other record kind a stored question is compared
// with.
QuizQuestionModel model(std::int64_t id, std::string question, std::vector<std::string> answers,
                        std::string correct) {
    QuizQuestionModel m;
    m.id = id;
    m.question = std::move(question);
    m.answers = std::move(answers);
    m.correct = std::move(correct);
    return m;
}

// Against a record, the stored question ignores the id and compares question and correct exactly,
// while answers are compared as sets. So {"b", "a", "b"} equals {"a", "b"}, but {"a"} or {"a",
// "b", "c"} does not.
TEST(QuizQuestionEquality, AgainstRecordsAnswersCompareAsSets) {
    QuizQuestionObject object;
    object.id = "q1";
    object.question = "What?";
    object.answers = {"a", "b"};
    object.correct = "a";

    struct Case {
        const char* what;
        QuizQuestionDto other;
        bool equal;
    };
    const Case cases[] = {
        {"same answers reordered, one repeated", dto(99, "What?", {"b", "a", "b"}, "a"), true},
        {"another id is ignored", dto(1, "What?", {"a", "b"}, "a"), true},
        {"an answer missing", dto(0, "What?", {"a"}, "a"), false},
        {"an extra answer", dto(0, "What?", {"a", "b", "c"}, "a"), false},
        {"another question", dto(0, "Who?", {"a", "b"}, "a"), false},
        {"another correct answer", dto(0, "What?", {"a", "b"}, "b"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(object == c.other, c.equal) << c.what;
        // operator== and isEqual must agree on every case.
        EXPECT_EQ(isEqual(object, c.other), c.equal) << c.what;
    }
    EXPECT_TRUE(object == model(5, "What?", {"b", "a"}, "a"));
    EXPECT_FALSE(object == model(5, "What?", {"b", "a"}, "b"));
}

// Between two objects of the same class the rules are stricter: answers compare as ordered lists,
// so {"b", "a"} differs from {"a", "b"}.
TEST(QuizQuestionEquality, AgainstTheSameClassAnswersCompareInOrder) {
    QuizQuestionObject a;
    a.id = "q1";
    a.question = "What?";
    a.answers = {"a", "b"};
    a.correct = "a";
    QuizQuestionObject b = a;
    b.id = "q2";
    b.timeMillisec = 300;
    // id and timeMillisec differ here, yet the two QuizQuestionObjects are equal.
    EXPECT_TRUE(isEqual(a, b));
    b.answers = {"b", "a"};
    EXPECT_FALSE(isEqual(a, b));

    QuizQuestionIntObject x;
    x.id = 1;
    x.question = "What?";
    x.answers = {"a", "b"};
    x.correct = "a";
    QuizQuestionIntObject y = x;
    y.loop = 3;
    // loop is ignored, but the integer id counts, and {"a", "b", "b"} differs from {"a", "b"}
    // because lists are not reduced to sets.
    EXPECT_TRUE(x == y);
    y.id = 2;
    EXPECT_FALSE(x == y);
    y = x;
    y.answers = {"a", "b", "b"};
    EXPECT_FALSE(x == y);
}

// Unlike the string-id object, the integer-id object also compares ids with records, while answers
// still compare as sets.
TEST(QuizQuestionEquality, IntObjectComparesIdsToo) {
    QuizQuestionIntObject object;
    object.id = 4;
    object.question = "What?";
    object.answers = {"a", "b"};
    object.correct = "a";
    EXPECT_TRUE(isEqual(object, model(4, "What?", {"b", "a", "a"}, "a")));
    EXPECT_FALSE(isEqual(object, model(5, "What?", {"a", "b"}, "a")));
    EXPECT_TRUE(isEqual(object, dto(4, "What?", {"a", "b"}, "a")));
    EXPECT_FALSE(isEqual(object, dto(3, "What?", {"a", "b"}, "a")));
}

// isEqual accepts any argument and gives false for anything that is not a matching question
// record. This includes the other question class and an empty optional.
TEST(QuizQuestionEquality, AnythingElseIsUnequal) {
    QuizQuestionObject object;
    QuizQuestionIntObject intObject;
    const DefinitionObject definition;
    EXPECT_FALSE(isEqual(object, definition));
    EXPECT_FALSE(isEqual(object, intObject));
    EXPECT_FALSE(isEqual(intObject, object));
    EXPECT_FALSE(isEqual(object, std::nullopt));
    EXPECT_FALSE(isEqual(object, std::optional<QuizQuestionDto>{}));
    // A present default record equals a default object, since question, answers and correct are
    // all empty on both and the id is ignored.
    EXPECT_TRUE(isEqual(object, std::optional<QuizQuestionDto>{QuizQuestionDto{}}));
    EXPECT_FALSE(isEqual(intObject, std::string("What?")));
}

// makeStreakModel copies shortDate and isSynced and leaves isRestored false when the object never
// set it.
TEST(StreakModels, BuiltFromTheirObjects) {
    StreakObject streak;
    streak.shortDate = "20240101";
    streak.isSynced = true;
    EXPECT_EQ(makeStreakModel(streak),
              (StreakModel{.shortDate = "20240101", .isSynced = true, .isRestored = false}));

    ProgressStreakObject object;
    object.sessionId = foundation::UUID::random();
    object.progress = 0.5;
    object.currentDays = 2;
    object.goalDays = 7;
    object.isActive = true;
    object.createdDate = "20240101";
    object.updateShortDates = {"20240103", "20240102"};
    struct Case {
        const char* text;
        ProgressStreakType type;
    };
    for (const auto& c :
         {Case{"second", ProgressStreakType::second}, Case{"third", ProgressStreakType::third},
          Case{"spark", ProgressStreakType::spark}, Case{"Second", ProgressStreakType::second},
          Case{"SPARK", ProgressStreakType::second}, Case{"", ProgressStreakType::second}}) {
        object.type = c.text;
        const ProgressStreakModel m = makeProgressStreakModel(object);
        EXPECT_EQ(m.type, c.type) << '"' << c.text << '"';
        EXPECT_EQ(m.sessionId, object.sessionId);
        EXPECT_EQ(m.progress, 0.5);
        EXPECT_EQ(m.currentDays, 2);
        EXPECT_EQ(m.goalDays, 7);
        EXPECT_TRUE(m.isActive);
        EXPECT_EQ(m.createdDate, "20240101");
        // The dates keep their given order; they are not sorted.
        EXPECT_EQ(m.updateShortDates, (std::vector<std::string>{"20240103", "20240102"}));
    }
}

}  // namespace
}  // namespace wotd
