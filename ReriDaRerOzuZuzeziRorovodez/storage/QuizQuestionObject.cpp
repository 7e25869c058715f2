#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionObject.h"

#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizAnswers.h"

namespace wotd {

namespace {

void declare(objectstore::ClassBuilder<QuizQuestionObject>& c) {
    using T = QuizQuestionObject;
    c.property("id", &T::id, objectstore::PrimaryKey);
    c.property("question", &T::question);
    c.property("answers", &T::answers);
    c.property("correct", &T::correct);
    c.property("type", &T::type);
    c.property("timeMillisec", &T::timeMillisec);
    c.property("wastedLives", &T::wastedLives);
    c.property("userAnswer", &T::userAnswer);
    c.property("isCorrect", &T::isCorrect);
    c.property("finishDate", &T::finishDate);
    c.property("quizType", &T::quizType);
    c.property("definition", &T::definition);
    c.property("intId", &T::intId);
    c.property("isSynced", &T::isSynced);
}

}  // namespace

const objectstore::ClassDef<QuizQuestionObject>& QuizQuestionObject::schema() {
    static const objectstore::ClassDef<QuizQuestionObject> def{"QuizQuestionObject", declare};
    return def;
}

bool operator==(const QuizQuestionObject& a, const QuizQuestionObject& b) {
    return a.question == b.question && a.answers == b.answers && a.correct == b.correct;
}

bool operator==(const QuizQuestionObject& object, const QuizQuestionDto& dto) {
    return object.question == dto.question && sameAnswerSet(object.answers, dto.answers) &&
           object.correct == dto.correct;
}

bool operator==(const QuizQuestionObject& object, const QuizQuestionModel& model) {
    return object.question == model.question && sameAnswerSet(object.answers, model.answers) &&
           object.correct == model.correct;
}

}  // namespace wotd
