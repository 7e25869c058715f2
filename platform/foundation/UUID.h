#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// A 128-bit universally unique identifier.
struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    // A new random (version 4) identifier; drawn from SystemRandom while that is seeded.
    static UUID random();

    // Strict parse of the canonical hyphenated form "8-4-4-4-12" hexadecimal digits, either case.
    // Anything else (braces, missing hyphens, extra characters) yields nullopt.
    static std::optional<UUID> parse(std::string_view text);

    // Canonical text: upper-case, hyphenated, 36 characters.
    std::string uuidString() const;

    friend auto operator<=>(const UUID&, const UUID&) = default;
    friend bool operator==(const UUID&, const UUID&) = default;
};

}  // namespace foundation

template <>
struct std::hash<foundation::UUID> {
    std::size_t operator()(const foundation::UUID& u) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (auto b : u.bytes) h = (h ^ b) * 1099511628211ull;
        return h;
    }
};
