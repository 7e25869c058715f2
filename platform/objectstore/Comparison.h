#pragma once

namespace objectstore {

// How Results::where compares a property with a value: numbers and dates by value, text by its UTF-8
// bytes (SQLite's BINARY order), Booleans as 0 and 1.
enum class Comparison { equal, less, lessOrEqual, greater, greaterOrEqual };

}  // namespace objectstore
