/*
 * Pins the equality and hashing of the plain value records that the storage layer hands out. Each
 * test builds one record, then copies it and changes a single field. Equality must notice every
 * field, and list fields compare in order. The shared helper also requires that such a change
 * alters the hash and keeps the record distinct inside an unordered_set, which ties operator==,
 * std::hash and hashed containers together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionModel.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakModel.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionModel.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakModel.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDayQuizModel.h"

namespace wotd {
namespace {

TEST(ValueRecords, StreakModelEqualityCoversEveryField) {
    // The fields are given by position here; changing any one of the three must break equality.
    StreakModel base{"20240306", true, false};
    EXPECT_EQ(base, (StreakModel{"20240306", true, false}));
    EXPECT_NE(base, (StreakModel{"20240307", true, false}));
    EXPECT_NE(base, (StreakModel{"20240306", false, false}));
    EXPECT_NE(base, (StreakModel{"20240306", true, true}));
}

TEST(ValueRecords, ProgressStreakModelComparesDatesInOrder) {
    auto id = foundation::UUID::random();
    ProgressStreakModel a{ProgressStreakType::third, id, 0.5, 2, 4, true, "20240301",
                          {"20240301", "20240302"}};
    ProgressStreakModel b = a;
    EXPECT_EQ(a, b);
    // The same two dates in the other order make the records unequal.
    b.updateShortDates = {"20240302", "20240301"};
    EXPECT_NE(a, b);
    b = a;
    b.sessionId = foundation::UUID::random();
    EXPECT_NE(a, b);
    b = a;
    b.type = ProgressStreakType::spark;
    EXPECT_NE(a, b);
}

// Each variant differs from the base in exactly one field.
template <class T>
void expectEachFieldCounts(const T& base, const std::vector<std::pair<std::string, T>>& variants) {
    // A copy must hash the same as its source, so the hash depends only on field values.
    EXPECT_EQ(std::hash<T>{}(base), std::hash<T>{}(T(base)));
    // The set starts with the base, and each variant is added on top of earlier ones.
    std::unordered_set<T> set{base};
    for (const auto& [field, variant] : variants) {
        EXPECT_NE(variant, base) << field;
        EXPECT_NE(std::hash<T>{}(variant), std::hash<T>{}(base)) << field;
        // Insertion must succeed, so each variant differs from the base and also from every
        // earlier variant.
        EXPECT_TRUE(set.insert(variant).second) << field;
    }
    // Inserting the base again must fail, so lookup finds an equal record through its hash.
    EXPECT_FALSE(set.insert(base).second);
}

TEST(ValueRecords, DefinitionModelEqualityAndHashing) {
    DefinitionModel base{"1", "calm", "a halcyon day", PartOfSpeech::adjective, "halcyon"};
    // Copies the base and applies one change, so each variant differs from the base in a single
    // field.
    auto with = [&](auto change) {
        DefinitionModel m = base;
        change(m);
        return m;
    };
    expectEachFieldCounts<DefinitionModel>(
        base, {
                  {"id", with([](auto& m) { m.id = "2"; })},
                  {"definition", with([](auto& m) { m.definition = "quiet"; })},
                  {"example", with([](auto& m) { m.example.reset(); })},
                  {"example empty", with([](auto& m) { m.example = ""; })},
                  {"partOfSpeech", with([](auto& m) { m.partOfSpeech = PartOfSpeech::noun; })},
                  {"wordLemma", with([](auto& m) { m.wordLemma = "Halcyon"; })},
              });
}

TEST(ValueRecords, QuizQuestionModelEqualityAndHashing) {
    QuizQuestionModel base{
        .id = 1,
        .questionId = 2,
        .loop = 3,
        .question = "Q",
        .answers = {"a", "b"},
        .correct = "a",
        .type = QuizQuestionType::definition,
        .timeMillisec = 10,
        .wastedLives = 1,
        .userAnswer = "b",
        .isCorrect = false,
        .finishDate = "20240306",
        .quizType = 0,
        .legacyId = "L",
        .definition = DefinitionModel{"1", "d", std::nullopt, PartOfSpeech::noun, "w"},
        .isSynced = true,
    };
    auto with = [&](auto change) {
        QuizQuestionModel m = base;
        change(m);
        return m;
    };
    expectEachFieldCounts<QuizQuestionModel>(
        base, {
                  {"id", with([](auto& m) { m.id = 9; })},
                  {"questionId", with([](auto& m) { m.questionId = 9; })},
                  {"loop", with([](auto& m) { m.loop = 9; })},
                  {"question", with([](auto& m) { m.question = "R"; })},
                  {"answers order", with([](auto& m) {
                       // Reordered answers must give a different record and hash, unlike the set
                       // comparison of stored questions against records.
                       m.answers = {"b", "a"};
                   })},
                  {"answers repeat", with([](auto& m) {
                       // A repeated answer also counts, so answers are not reduced to a set.
                       m.answers = {"a", "b", "b"};
                   })},
                  {"correct", with([](auto& m) { m.correct = "b"; })},
                  {"type", with([](auto& m) { m.type = QuizQuestionType::word; })},
                  {"timeMillisec", with([](auto& m) { m.timeMillisec = 11; })},
                  {"wastedLives", with([](auto& m) { m.wastedLives = 2; })},
                  {"userAnswer", with([](auto& m) { m.userAnswer.reset(); })},
                  {"isCorrect", with([](auto& m) { m.isCorrect = true; })},
                  {"isCorrect absent", with([](auto& m) { m.isCorrect.reset(); })},
                  {"finishDate", with([](auto& m) { m.finishDate = "20240307"; })},
                  {"quizType", with([](auto& m) { m.quizType.reset(); })},
                  {"legacyId", with([](auto& m) { m.legacyId = ""; })},
                  {"definition", with([](auto& m) { m.definition->example = "e"; })},
                  {"isSynced", with([](auto& m) { m.isSynced = false; })},
              });
}

TEST(ValueRecords, WordOfTheDayQuizModelComparesAnswersInOrder) {
    WordOfTheDayQuizModel a{1, 0, "halcyon", "Q", "calm", std::nullopt, {"calm", "loud"}};
    WordOfTheDayQuizModel b = a;
    EXPECT_EQ(a, b);
    // Answers compare in order, so swapping the two answers breaks equality.
    b.answers = {"loud", "calm"};
    EXPECT_NE(a, b);
    b = a;
    // Giving an answer where the base had none also breaks equality.
    b.userAnswer = "calm";
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace wotd
