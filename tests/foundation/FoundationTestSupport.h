#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/support/TemporaryWorld.h"

namespace foundation::testing {

using testsupport::zone;
using TempDir = testsupport::TemporaryDirectory;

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

}  // namespace foundation::testing
