#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace objectstore {

// A persisted enumeration, stored as its raw value. Keeps the raw value it was read with, so a value
// written by a newer program (a case this one does not know) survives a read-modify-write.
//
// E provides, found by argument-dependent lookup:
//   RawType rawValue(E);
//   std::optional<E> fromRawValue(std::type_identity<E>, const RawType&);
// with RawType one of std::int64_t, std::int16_t, std::string.
template <class E>
struct RawEnum {
    using RawType = std::remove_cvref_t<decltype(rawValue(std::declval<E>()))>;
    static_assert(std::is_same_v<RawType, std::int64_t> || std::is_same_v<RawType, std::int16_t> ||
                      std::is_same_v<RawType, std::string>,
                  "raw type must be int64_t, int16_t or std::string");

    RawType raw{};
    // Set by a typed read when the stored value was not of the raw type (another program wrote, say,
    // text where an integer belongs). raw is then the raw type's zero value and value() is nullopt.
    bool storedValueUnreadable = false;

    RawEnum() = default;
    RawEnum(E e) : raw(rawValue(e)) {}

    static RawEnum fromRaw(RawType r) {
        RawEnum out;
        out.raw = std::move(r);
        return out;
    }

    // The case for raw; nullopt when raw names no case or the stored value was unreadable.
    std::optional<E> value() const {
        if (storedValueUnreadable) return std::nullopt;
        return fromRawValue(std::type_identity<E>{}, raw);
    }

    friend bool operator==(const RawEnum&, const RawEnum&) = default;
    friend bool operator==(const RawEnum& a, E e) {
        const auto v = a.value();
        return v && *v == e;
    }
};

}  // namespace objectstore
