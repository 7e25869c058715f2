#include "ReriDaRerOzuZuzeziRorovodez/services/SHA256.h"

#include <array>
#include <memory>
#include <stdexcept>

#include "ReriDaRerOzuZuzeziRorovodez/services/Libcrypto.h"

namespace wotd {

namespace {

struct MdContextDeleter {
    void operator()(EVP_MD_CTX* context) const noexcept { libcrypto().MD_CTX_free(context); }
};

std::string digestHex(const void* bytes, std::size_t length) {
    std::unique_ptr<EVP_MD_CTX, MdContextDeleter> context(libcrypto().MD_CTX_new());
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    // EVP_DigestUpdate takes a size_t, so buffers of any length are hashed in one call.
    if (!context || libcrypto().DigestInit_ex(context.get(), libcrypto().sha256(), nullptr) != 1 ||
        libcrypto().DigestUpdate(context.get(), bytes, length) != 1 ||
        libcrypto().DigestFinal_ex(context.get(), digest.data(), &digestLength) != 1) {
        throw std::runtime_error("SHA-256 digest failed");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digestLength * 2);
    for (unsigned int i = 0; i < digestLength; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0f]);
    }
    return hex;
}

}  // namespace

std::string sha256(const foundation::Data& data) {
    return digestHex(data.data(), data.size());
}

std::string sha256(std::string_view text) {
    return digestHex(text.data(), text.size());
}

}  // namespace wotd
