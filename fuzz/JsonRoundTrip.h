#pragma once

// The property every JSON record reader must keep on any input: it never throws or crashes, and a
// record it accepts encodes to JSON that reads back as the same record (compared through its encoding,
// which every record has, unlike equality).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

template <class Decode>
int checkJsonRoundTrip(const std::uint8_t* data, std::size_t size, Decode decode) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = decode(text);
    if (!record) return 0;
    const std::string encoded = toJSON(*record);
    const auto again = decode(encoded);
    if (!again) {
        std::fprintf(stderr, "encoding of an accepted record does not decode: %s\n", encoded.c_str());
        std::abort();
    }
    const std::string reencoded = toJSON(*again);
    if (reencoded != encoded) {
        std::fprintf(stderr, "round trip changed the record:\n%s\n%s\n", encoded.c_str(), reencoded.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace fuzz
