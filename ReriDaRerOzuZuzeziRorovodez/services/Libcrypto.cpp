#include "ReriDaRerOzuZuzeziRorovodez/services/Libcrypto.h"

#include "platform/foundation/SharedLibrary.h"

namespace wotd {

namespace {

// The library of the libssl3 package, the soname the development files link against.
Libcrypto load() {
    const foundation::SharedLibrary library("libcrypto.so.3");
    Libcrypto crypto{};
    library.bind(crypto.MD_CTX_new, "EVP_MD_CTX_new");
    library.bind(crypto.MD_CTX_free, "EVP_MD_CTX_free");
    library.bind(crypto.sha256, "EVP_sha256");
    library.bind(crypto.DigestInit_ex, "EVP_DigestInit_ex");
    library.bind(crypto.DigestUpdate, "EVP_DigestUpdate");
    library.bind(crypto.DigestFinal_ex, "EVP_DigestFinal_ex");
    library.bind(crypto.EncodeBlock, "EVP_EncodeBlock");
    library.bind(crypto.DecodeBlock, "EVP_DecodeBlock");
    return crypto;
}

}  // namespace

const Libcrypto& libcrypto() {
    static const Libcrypto library = load();  // a load that threw is tried again by the next call
    return library;
}

}  // namespace wotd
