#include "ReriDaRerOzuZuzeziRorovodez/services/Log.h"

#include <cstdio>

namespace wotd {

namespace {

void write(const char* level, std::string_view message) {
    // One fprintf per line, so concurrent lines do not interleave.
    std::fprintf(stderr, "[%s] %.*s\n", level, static_cast<int>(message.size()), message.data());
}

}  // namespace

void Log::debug(std::string_view message) {
    write("debug", message);
}
void Log::info(std::string_view message) {
    write("info", message);
}
void Log::warning(std::string_view message) {
    write("warning", message);
}
void Log::error(std::string_view message) {
    write("error", message);
}

}  // namespace wotd
