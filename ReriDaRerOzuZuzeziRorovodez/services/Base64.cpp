#include "ReriDaRerOzuZuzeziRorovodez/services/Base64.h"

#include <algorithm>
#include <cstddef>

#include "ReriDaRerOzuZuzeziRorovodez/services/Libcrypto.h"

namespace wotd {

namespace {

bool isBase64Digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The block routines take int lengths; larger inputs are handled in slices that keep the 3:4 ratio.
constexpr std::size_t kEncodeSlice = 3 * (1u << 20);
constexpr std::size_t kDecodeSlice = 4 * (1u << 20);

}  // namespace

std::string base64EncodedString(const foundation::Data& data) {
    std::string text;
    text.reserve((data.size() + 2) / 3 * 4);
    std::string block;
    for (std::size_t offset = 0; offset < data.size(); offset += kEncodeSlice) {
        std::size_t length = std::min(kEncodeSlice, data.size() - offset);
        block.resize((length + 2) / 3 * 4 + 1);
        int written = libcrypto().EncodeBlock(reinterpret_cast<unsigned char*>(block.data()), data.data() + offset,
                                      static_cast<int>(length));
        text.append(block.data(), static_cast<std::size_t>(written));
    }
    return text;
}

std::optional<foundation::Data> dataFromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!isBase64Digit(text[i])) return std::nullopt;
    }

    foundation::Data data;
    data.reserve(text.size() / 4 * 3);
    foundation::Data block;
    for (std::size_t offset = 0; offset < text.size(); offset += kDecodeSlice) {
        std::size_t length = std::min(kDecodeSlice, text.size() - offset);
        block.resize(length / 4 * 3);
        int written =
            libcrypto().DecodeBlock(block.data(), reinterpret_cast<const unsigned char*>(text.data() + offset),
                            static_cast<int>(length));
        if (written < 0) return std::nullopt;
        data.insert(data.end(), block.begin(), block.begin() + written);
    }
    // The block routine counts padding characters as zero bytes.
    data.resize(data.size() - padding);
    return data;
}

}  // namespace wotd
