#pragma once

#include <optional>
#include <type_traits>

namespace wotd {

// The list of every case of an enumeration, in declaration order. Each enumeration's header
// specialises it: `for (auto p : allCases<PartOfSpeech>)`.
template <class E>
inline constexpr auto allCases = nullptr;

// The case of E whose raw value is `raw`; nullopt when no case has it. Forwards to the
// `fromRawValue(std::type_identity<E>, raw)` overload that every persisted enumeration provides.
template <class E, class Raw>
std::optional<E> fromRawValue(const Raw& raw) {
    return fromRawValue(std::type_identity<E>{}, raw);
}

}  // namespace wotd
