#pragma once

// Small helpers for tests that run the real executables through the shell.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace host_test {

// Builds under AddressSanitizer: its shadow memory counts as a child's private memory, so memory caps
// that hold for the real program cannot hold there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// What a finished command left behind.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// `text` as one single-quoted shell word.
inline std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The whole file's bytes ("" when it cannot be read).
inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace host_test
