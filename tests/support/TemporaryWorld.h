#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/foundation/ISO8601.h"
#include "platform/widgethost/SimulatedWorld.h"

namespace testsupport {

// An instant written in ISO 8601; a typo in a test is a loud failure, not a silent epoch.
inline foundation::Date instant(std::string_view iso) {
    if (auto date = foundation::parseISO8601(iso)) return *date;
    throw std::invalid_argument("bad ISO 8601 in test: " + std::string(iso));
}

inline foundation::TimeZone zone(std::string_view identifier) {
    if (auto found = foundation::TimeZone::named(identifier)) return *found;
    throw std::invalid_argument("unknown zone in test: " + std::string(identifier));
}

// A fresh folder under the system's temporary directory (mkdtemp, so parallel tests never share one),
// removed with everything in it at scope exit.
class TemporaryDirectory {
  public:
    explicit TemporaryDirectory(std::string_view prefix = "wotd-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory() {
        // A test may have made its folder read-only; the folder goes all the same.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A temporary application-group root installed as the world's containers, with the rest of the world
// given (by default: the real clock and the process's zone, locale, OS version and device). The previous
// world comes back and the folder is removed when it leaves scope. The setters change the installed
// world for the rest of the test.
class TemporaryWorld {
  public:
    explicit TemporaryWorld(std::string_view prefix = "wotd-test",
                            widgethost::SimulatedWorld world = widgethost::SimulatedWorld::current())
        : directory_(prefix), world_(std::move(world)) {
        world_.containers = directory_.path();
        installed_.emplace(world_.install());
    }
    TemporaryWorld(const TemporaryWorld&) = delete;
    TemporaryWorld& operator=(const TemporaryWorld&) = delete;
    ~TemporaryWorld() { installed_.reset(); }  // before the folder goes

    const std::filesystem::path& root() const { return directory_.path(); }
    std::filesystem::path container(std::string_view group) const { return root() / std::string(group); }
    const widgethost::SimulatedWorld& world() const { return world_; }

    void setNow(std::string_view iso) { change([&](auto& w) { w.clock = widgethost::SimulatedWorld::fixedAt(instant(iso)); }); }
    void setNow(foundation::Date date) { change([&](auto& w) { w.clock = widgethost::SimulatedWorld::fixedAt(date); }); }
    void setRealClock() { change([](auto& w) { w.clock = {}; }); }
    void setZone(std::string_view identifier) { setZone(zone(identifier)); }
    void setZone(foundation::TimeZone zone) { change([&](auto& w) { w.zone = std::move(zone); }); }
    void setLocale(foundation::Locale locale) { change([&](auto& w) { w.locale = std::move(locale); }); }
    void setClock(foundation::Clock::Setting clock) { change([&](auto& w) { w.clock = clock; }); }
    void setOS(widgethost::OSVersion os) { change([&](auto& w) { w.os = os; }); }
    // Points the world at another container root (which this object does not remove).
    void setContainers(std::optional<std::filesystem::path> root) { change([&](auto& w) { w.containers = std::move(root); }); }

  private:
    template <class Change>
    void change(Change&& apply) {
        apply(world_);
        installed_.reset();
        installed_.emplace(world_.install());
    }

    TemporaryDirectory directory_;
    widgethost::SimulatedWorld world_;
    std::optional<widgethost::SimulatedWorld::Installation> installed_;
};

}  // namespace testsupport
