#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ReriDaRerOzuZuzeziRorovodez/storage/PartOfSpeech.h"

namespace wotd {

// One definition as a local value. Equality and hashing cover all five fields in order.
// JSON: like DefinitionDto, except that "id" is a string.
struct DefinitionModel {
    std::string id;
    std::string definition;
    std::optional<std::string> example;
    PartOfSpeech partOfSpeech = PartOfSpeech::none;
    std::string wordLemma;

    friend bool operator==(const DefinitionModel&, const DefinitionModel&) = default;
};

// Compact JSON; an absent example is left out.
std::string toJSON(const DefinitionModel& model);

// nullopt when the text is not JSON, or a required member is missing, null or of another type, or
// "partOfSpeech" is not a raw value of PartOfSpeech. Unknown members are ignored.
std::optional<DefinitionModel> decodeDefinitionModel(std::string_view json);

}  // namespace wotd

template <>
struct std::hash<wotd::DefinitionModel> {
    std::size_t operator()(const wotd::DefinitionModel& model) const noexcept;
};
