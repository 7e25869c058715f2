#pragma once

#include <variant>

namespace wotd {

// How an avatar image is encoded: JPEG at a quality (0...1), or PNG.
struct AvatarFormat {
    struct Jpeg {
        double quality = 1;
        friend bool operator==(const Jpeg&, const Jpeg&) = default;
    };
    struct Png {
        friend bool operator==(const Png&, const Png&) = default;
    };

    std::variant<Jpeg, Png> value = Png{};

    static AvatarFormat jpeg(double quality) { return {Jpeg{quality}}; }
    static AvatarFormat png() { return {Png{}}; }

    friend bool operator==(const AvatarFormat&, const AvatarFormat&) = default;
};

}  // namespace wotd
