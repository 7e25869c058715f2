// Decoding of DefinitionDto JSON from outside input.

#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionDto.h"
#include "fuzz/JsonRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::checkJsonRoundTrip(data, size,
                                    [](std::string_view json) { return wotd::decodeDefinitionDto(json); });
}
