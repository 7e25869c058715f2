#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/ObjectIdentity.h"
#include "platform/objectstore/ClassDef.h"

namespace wotd {

// The quiz attached to a word of the day (reached through WordOfTheDay::wotDQuiz). No primary key.
struct WordOfTheDayQuizObject {
    objectstore::ObjectKey _key;
    std::int64_t id = 0;
    std::int64_t type = 0;
    std::string lemma;
    std::string question;
    std::string correctAnswer;
    std::optional<std::string> userAnswer;
    std::vector<std::string> answers;

    static const objectstore::ClassDef<WordOfTheDayQuizObject>& schema();

    friend bool operator==(const WordOfTheDayQuizObject& a, const WordOfTheDayQuizObject& b) {
        return isSameObject(a, b);
    }
};

}  // namespace wotd
