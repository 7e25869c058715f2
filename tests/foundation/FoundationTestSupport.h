#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace foundation::testing {

// An instant from ISO 8601 text; throws on a typo so a bad table row fails loudly.
inline Date iso(const std::string& text) {
    if (auto d = parseISO8601(text)) return *d;
    throw std::invalid_argument("bad ISO 8601 in test: " + text);
}

inline TimeZone zone(const std::string& id) {
    if (auto z = TimeZone::named(id)) return *z;
    throw std::invalid_argument("unknown zone in test: " + id);
}

// A fresh folder under the system temp dir, removed with everything in it at scope exit.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wotd-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Sets (or with nullptr unsets) one environment variable for a scope.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) previous_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> previous_;
};

// Pins the device zone, locale and clock for one test and puts the defaults back afterwards.
class ScopedEnvironment {
  public:
    ScopedEnvironment() : zone_(TimeZone::current()), locale_(Locale::current()) {}
    ~ScopedEnvironment() {
        TimeZone::setCurrent(zone_);
        Locale::setCurrent(locale_);
        Clock::reset();
        AppGroups::setRoot({});
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    TimeZone zone_;
    Locale locale_;
};

}  // namespace foundation::testing
