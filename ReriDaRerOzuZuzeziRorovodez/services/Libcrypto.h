#pragma once

#include <openssl/evp.h>

namespace wotd {

// The functions of OpenSSL's libcrypto that SHA256 and Base64 call, from a libcrypto loaded the first
// time one of them is needed: most requests hash and encode nothing, and loading the library costs
// several milliseconds of every start-up.
struct Libcrypto {
    decltype(&::EVP_MD_CTX_new) MD_CTX_new;
    decltype(&::EVP_MD_CTX_free) MD_CTX_free;
    decltype(&::EVP_sha256) sha256;
    decltype(&::EVP_DigestInit_ex) DigestInit_ex;
    decltype(&::EVP_DigestUpdate) DigestUpdate;
    decltype(&::EVP_DigestFinal_ex) DigestFinal_ex;
    decltype(&::EVP_EncodeBlock) EncodeBlock;
    decltype(&::EVP_DecodeBlock) DecodeBlock;
};

// The loaded library (loaded on the first call, never unloaded). Throws std::runtime_error naming the
// library when it cannot be loaded or lacks a function.
const Libcrypto& libcrypto();

}  // namespace wotd
