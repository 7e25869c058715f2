#pragma once

#include <string>
#include <vector>

namespace wotd {

// Whether two answer lists hold the same texts, ignoring order and repeats.
bool sameAnswerSet(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace wotd
