#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizAnswers.h"

#include <set>
#include <string_view>

namespace wotd {

bool sameAnswerSet(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::set<std::string_view> left(a.begin(), a.end());
    const std::set<std::string_view> right(b.begin(), b.end());
    return left == right;
}

}  // namespace wotd
