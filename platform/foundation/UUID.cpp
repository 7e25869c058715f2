#include "platform/foundation/UUID.h"

#include <uuid/uuid.h>

#include <cctype>

#include "platform/foundation/SystemRandom.h"

namespace foundation {

UUID UUID::random() {
    UUID u;
    if (!SystemRandom::seed()) {
        uuid_generate_random(u.bytes.data());
        return u;
    }
    // Under a seeded world identifiers repeat from run to run like every other draw.
    for (std::size_t half = 0; half < 2; ++half) {
        const std::uint64_t bits = SystemRandom::next();
        for (std::size_t i = 0; i < 8; ++i) u.bytes[half * 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    u.bytes[6] = static_cast<std::uint8_t>((u.bytes[6] & 0x0F) | 0x40);  // version 4
    u.bytes[8] = static_cast<std::uint8_t>((u.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return u;
}

std::optional<UUID> UUID::parse(std::string_view text) {
    // uuid_parse is lenient about what follows the 36 characters on some versions; check shape first.
    if (text.size() != 36) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphenSlot = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (hyphenSlot ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    const std::string copy(text);
    UUID u;
    if (uuid_parse(copy.c_str(), u.bytes.data()) != 0) return std::nullopt;
    return u;
}

std::string UUID::uuidString() const {
    char out[37];
    uuid_unparse_upper(bytes.data(), out);
    return std::string(out, 36);
}

}  // namespace foundation
