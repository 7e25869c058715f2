#pragma once

#include <nlohmann/json.hpp>

namespace foundation {

// What the programs write keeps its members in the order they were set (declaration order), so JSON
// we write is nlohmann::ordered_json; what we read from outside stays nlohmann::json, whose members are
// found in logarithmic time whatever the input holds.
//
// A parsed value as written JSON, members in the parser's (sorted) order. Linear in the size of the
// value: the members are known to be distinct, so none is looked up while copying (an ordered object
// looks up each new member in all earlier ones, which is quadratic for an object from outside).
nlohmann::ordered_json orderedCopy(const nlohmann::json& value);

}  // namespace foundation
