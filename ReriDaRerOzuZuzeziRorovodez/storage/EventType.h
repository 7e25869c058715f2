#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// Kind of telemetry record. Stored as its 16-bit raw value; cases compare in declaration order.
enum class EventType : std::int16_t {
    event = 0,
    property = 1,
};

template <>
inline constexpr auto allCases<EventType> = std::array{EventType::event, EventType::property};

constexpr std::int16_t rawValue(EventType v) {
    return static_cast<std::int16_t>(v);
}

// nullopt when no case has `raw`.
constexpr std::optional<EventType> fromRawValue(std::type_identity<EventType>, const std::int16_t& raw) {
    for (auto v : allCases<EventType>) {
        if (rawValue(v) == raw) return v;
    }
    return std::nullopt;
}

}  // namespace wotd
