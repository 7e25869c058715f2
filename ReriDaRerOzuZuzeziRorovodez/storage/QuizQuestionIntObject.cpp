#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionIntObject.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizAnswers.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<QuizQuestionIntObject>& c) {
    using T = QuizQuestionIntObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("questionId", &T::questionId);
    c.property("question", &T::question);
    c.property("answers", &T::answers);
    c.property("correct", &T::correct);
    c.property("type", &T::type);
    c.property("loop", &T::loop);
    c.property("intId", &T::intId);
    c.property("difficulty", &T::difficulty);
    c.property("timeMillisec", &T::timeMillisec);
    c.property("wastedLives", &T::wastedLives);
    c.property("userAnswer", &T::userAnswer);
    c.property("isCorrect", &T::isCorrect);
    c.property("finishDate", &T::finishDate);
    c.property("quizType", &T::quizType);
    c.property("definition", &T::definition);
    c.property("legacyId", &T::legacyId);
    c.property("isSynced", &T::isSynced);
}

}  // namespace

const objectstore::ClassDef<QuizQuestionIntObject>& QuizQuestionIntObject::schema() {
    static const objectstore::ClassDef<QuizQuestionIntObject> def{"QuizQuestionIntObject", declare};
    return def;
}

bool operator==(const QuizQuestionIntObject& a, const QuizQuestionIntObject& b) {
    return a.id == b.id && a.question == b.question && a.answers == b.answers && a.correct == b.correct;
}

bool operator==(const QuizQuestionIntObject& object, const QuizQuestionDto& dto) {
    return object.id == dto.id && object.question == dto.question &&
           sameAnswerSet(object.answers, dto.answers) && object.correct == dto.correct;
}

bool operator==(const QuizQuestionIntObject& object, const QuizQuestionModel& model) {
    return object.id == model.id && object.question == model.question &&
           sameAnswerSet(object.answers, model.answers) && object.correct == model.correct;
}

}  // namespace wotd
