#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <type_traits>

#include "ReriDaRerOzuZuzeziRorovodez/storage/RawValue.h"

namespace wotd {

// A rank; its raw value is the case name ("E", "EE", ... "S"). Not stored; no order is defined.
enum class RankType { E, EE, EEE, D, DD, DDD, C, CC, CCC, B, BB, BBB, A, AA, AAA, S };

bool operator<(RankType, RankType) = delete;
bool operator>(RankType, RankType) = delete;
bool operator<=(RankType, RankType) = delete;
bool operator>=(RankType, RankType) = delete;
std::strong_ordering operator<=>(RankType, RankType) = delete;

template <>
inline constexpr auto allCases<RankType> = std::array{
    RankType::E, RankType::EE, RankType::EEE, RankType::D, RankType::DD, RankType::DDD,
    RankType::C, RankType::CC, RankType::CCC, RankType::B, RankType::BB, RankType::BBB,
    RankType::A, RankType::AA, RankType::AAA, RankType::S,
};

std::string rawValue(RankType r);

// nullopt for any text that is not a case name (exact, case-sensitive).
std::optional<RankType> fromRawValue(std::type_identity<RankType>, const std::string& raw);

// The letter tier of a rank (the nested `RankType.Base`): its raw value is the one-letter case name,
// and tiers compare in declaration order, E lowest and S highest. Written to JSON as its text.
enum class RankTypeBase { E, D, C, B, A, S };

template <>
inline constexpr auto allCases<RankTypeBase> = std::array{RankTypeBase::E, RankTypeBase::D, RankTypeBase::C,
                                                          RankTypeBase::B, RankTypeBase::A, RankTypeBase::S};

std::string rawValue(RankTypeBase b);

// nullopt for any text but "E", "D", "C", "B", "A", "S".
std::optional<RankTypeBase> fromRawValue(std::type_identity<RankTypeBase>, const std::string& raw);

}  // namespace wotd
