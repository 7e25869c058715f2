#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace foundation {

// Reads JSON that comes from outside the program (protocol lines, answers of another process, payloads
// in the shared container, command-line input) within limits, so that no input can make the reader or
// the code walking the value recurse without bound or hold an unbounded document.
//
// A text longer than maxBytes is refused before it is looked at; nesting of arrays and objects deeper
// than maxDepth stops the parse at the first level too deep (a value nested maxDepth deep is accepted).
// Otherwise the rules are nlohmann::json::parse's strict ones: one value, nothing but white space after
// it, valid UTF-8; a number that does not fit a double (1e400) is an error, not infinity.
struct JSONReader {
    static constexpr std::size_t defaultMaxBytes = 1024 * 1024;
    static constexpr std::size_t defaultMaxDepth = 128;

    std::size_t maxBytes = defaultMaxBytes;  // longest text read
    std::size_t maxDepth = defaultMaxDepth;  // most arrays and objects nested in each other

    // The value, or nullopt with `error` set to one line for people ("nested deeper than 128 levels",
    // "longer than 1048576 bytes", the parser's message). Never throws.
    std::optional<nlohmann::json> read(std::string_view text, std::string& error) const noexcept;
    std::optional<nlohmann::json> read(std::string_view text) const noexcept;
};

}  // namespace foundation
