#pragma once

#include "tests/support/TemporaryWorld.h"

namespace foundation::testing {

using testsupport::zone;
using TempDir = testsupport::TemporaryDirectory;

}  // namespace foundation::testing
