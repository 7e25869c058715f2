#include "platform/foundation/AppGroups.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

namespace foundation {

namespace {

struct RootState {
    std::mutex mutex;
    std::filesystem::path root;  // empty: the default
};

std::atomic<std::uint64_t> generation{0};

RootState& rootState() {
    static RootState s;
    return s;
}

std::optional<std::filesystem::path> homeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::filesystem::path(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return std::filesystem::path(found->pw_dir);
    return std::nullopt;
}

std::optional<std::filesystem::path> defaultRoot() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "app-groups";
    if (auto home = homeFolder()) return *home / ".local" / "share" / "app-groups";
    return std::nullopt;
}

}  // namespace

bool AppGroups::isValidGroupIdentifier(std::string_view id) {
    return !id.empty() && id != "." && id.find('/') == std::string_view::npos &&
           id.find("..") == std::string_view::npos && id.find('\0') == std::string_view::npos;
}

void AppGroups::setRoot(std::filesystem::path root) {
    auto& s = rootState();
    std::lock_guard lock(s.mutex);
    if (s.root == root) return;  // holders of open files need not start over
    s.root = std::move(root);
    generation.fetch_add(1, std::memory_order_release);
}

std::optional<std::filesystem::path> AppGroups::configuredRoot() {
    auto& s = rootState();
    std::lock_guard lock(s.mutex);
    if (s.root.empty()) return std::nullopt;
    return s.root;
}

std::uint64_t AppGroups::rootGeneration() {
    return generation.load(std::memory_order_acquire);
}

std::optional<std::filesystem::path> AppGroups::root() {
    {
        auto& s = rootState();
        std::lock_guard lock(s.mutex);
        if (!s.root.empty()) return s.root;
    }
    return defaultRoot();
}

std::optional<std::filesystem::path> AppGroups::containerURL(std::string_view groupIdentifier) {
    if (!isValidGroupIdentifier(groupIdentifier)) return std::nullopt;
    auto base = root();
    if (!base) return std::nullopt;
    auto folder = *base / std::string(groupIdentifier);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

}  // namespace foundation
