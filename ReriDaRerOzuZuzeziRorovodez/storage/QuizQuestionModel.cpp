#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionModel.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/HashCombine.h"

std::size_t std::hash<wotd::QuizQuestionModel>::operator()(const wotd::QuizQuestionModel& m) const noexcept {
    using wotd::hashCombine;
    std::size_t seed = 0;
    hashCombine(seed, m.id);
    hashCombine(seed, m.questionId);
    hashCombine(seed, m.loop);
    hashCombine(seed, m.question);
    hashCombine(seed, wotd::hashRange(m.answers));
    hashCombine(seed, m.correct);
    hashCombine(seed, m.type);
    hashCombine(seed, m.timeMillisec);
    hashCombine(seed, m.wastedLives);
    hashCombine(seed, m.userAnswer);
    hashCombine(seed, m.isCorrect);
    hashCombine(seed, m.finishDate);
    hashCombine(seed, m.quizType);
    hashCombine(seed, m.legacyId);
    hashCombine(seed, m.definition);
    hashCombine(seed, m.isSynced);
    return seed;
}
