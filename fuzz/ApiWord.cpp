// Decoding of ApiWord JSON from outside input.

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ApiWord.h"
#include "fuzz/JsonRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::checkJsonRoundTrip(data, size,
                                    [](std::string_view json) { return wotd::decodeApiWord(json); });
}
