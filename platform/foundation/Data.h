#pragma once

#include <cstdint>
#include <vector>

namespace foundation {

// Raw bytes, as the platform's byte buffers.
using Data = std::vector<std::uint8_t>;

}  // namespace foundation
