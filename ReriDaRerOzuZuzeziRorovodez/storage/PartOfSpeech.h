#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// Word class of a lemma or definition. The raw value (stored in the database and in JSON) is the
// declaration index minus one; cases compare in declaration order.
enum class PartOfSpeech : std::int64_t {
    none = -1,
    noun = 0,
    adjective = 1,
    adverb = 2,
    verb = 3,
    residual = 4,
    conjunction = 5,
    preposition = 6,
    pronoun = 7,
    determiner = 8,
    interjection = 9,
    numeral = 10,
    contraction = 11,
    particle = 12,
    other = 13,
    idiomatic = 14,
};

template <>
inline constexpr auto allCases<PartOfSpeech> = std::array{
    PartOfSpeech::none,        PartOfSpeech::noun,         PartOfSpeech::adjective,
    PartOfSpeech::adverb,      PartOfSpeech::verb,         PartOfSpeech::residual,
    PartOfSpeech::conjunction, PartOfSpeech::preposition,  PartOfSpeech::pronoun,
    PartOfSpeech::determiner,  PartOfSpeech::interjection, PartOfSpeech::numeral,
    PartOfSpeech::contraction, PartOfSpeech::particle,     PartOfSpeech::other,
    PartOfSpeech::idiomatic,
};

constexpr std::int64_t rawValue(PartOfSpeech p) {
    return static_cast<std::int64_t>(p);
}

// nullopt for anything outside -1...14.
std::optional<PartOfSpeech> fromRawValue(std::type_identity<PartOfSpeech>, const std::int64_t& raw);

// The short label shown next to a word ("n.", "adj.", ...); empty for `none`.
std::string_view abbreviation(PartOfSpeech p);

}  // namespace wotd
