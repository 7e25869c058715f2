#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/Link.h"
#include "platform/objectstore/RawEnum.h"
#include "platform/objectstore/Schema.h"
#include "platform/objectstore/Value.h"

// How a field's C++ type maps to a property and converts to and from a dynamic Value.
//
// Typed reads (fromValue) never fail: a value of a kind that does not belong to the property (another
// program wrote text where an integer belongs, or an integer out of the Int16 range) reads as the zero
// value: 0, false, "", empty data, the epoch, the all-zero UUID; no value for optionals and links; for a
// RawEnum the raw type's zero value with storedValueUnreadable set. List elements are converted one by one.
namespace objectstore::detail {

template <class F>
struct FieldCodec;  // undefined: the field type is not persistable

template <class F, PropertyType P>
struct ScalarCodec {
    static constexpr PropertyType type = P;
    static constexpr bool optional = false;
    static constexpr bool list = false;
    static constexpr bool isLink = false;
    using Target = void;
};

template <>
struct FieldCodec<std::int64_t> : ScalarCodec<std::int64_t, PropertyType::Int> {
    static Value toValue(std::int64_t x) { return Value(x); }
    static std::optional<std::int64_t> read(const Value& v) {
        if (auto p = v.get<std::int64_t>()) return *p;
        return std::nullopt;
    }
};

template <>
struct FieldCodec<std::int16_t> : ScalarCodec<std::int16_t, PropertyType::Int16> {
    static Value toValue(std::int16_t x) { return Value(static_cast<std::int64_t>(x)); }
    static std::optional<std::int16_t> read(const Value& v) {
        if (auto p = v.get<std::int64_t>()) {
            if (*p >= std::numeric_limits<std::int16_t>::min() &&
                *p <= std::numeric_limits<std::int16_t>::max())
                return static_cast<std::int16_t>(*p);
        }
        return std::nullopt;
    }
};

template <>
struct FieldCodec<bool> : ScalarCodec<bool, PropertyType::Bool> {
    static Value toValue(bool x) { return Value(x); }
    static std::optional<bool> read(const Value& v) {
        if (auto p = v.get<bool>()) return *p;
        return std::nullopt;
    }
};

template <>
struct FieldCodec<double> : ScalarCodec<double, PropertyType::Double> {
    static Value toValue(double x) { return Value(x); }
    static std::optional<double> read(const Value& v) {
        if (auto p = v.get<double>()) return *p;
        return std::nullopt;
    }
};

template <>
struct FieldCodec<float> : ScalarCodec<float, PropertyType::Float> {
    static Value toValue(float x) { return Value(static_cast<double>(x)); }
    static std::optional<float> read(const Value& v) {
        if (auto p = v.get<double>()) return static_cast<float>(*p);
        return std::nullopt;
    }
};

template <>
struct FieldCodec<std::string> : ScalarCodec<std::string, PropertyType::String> {
    static Value toValue(const std::string& x) { return Value(x); }
    static std::optional<std::string> read(const Value& v) {
        if (auto p = v.get<std::string>()) return *p;
        return std::nullopt;
    }
};

template <>
struct FieldCodec<foundation::Data> : ScalarCodec<foundation::Data, PropertyType::Data> {
    static Value toValue(const foundation::Data& x) { return Value(x); }
    static std::optional<foundation::Data> read(const Value& v) {
        if (auto p = v.get<foundation::Data>()) return *p;
        return std::nullopt;
    }
};

template <>
struct FieldCodec<foundation::Date> : ScalarCodec<foundation::Date, PropertyType::Date> {
    static Value toValue(foundation::Date x) { return Value(x); }
    static std::optional<foundation::Date> read(const Value& v) {
        if (auto p = v.get<foundation::Date>()) return *p;
        return std::nullopt;
    }
};

template <>
struct FieldCodec<foundation::UUID> : ScalarCodec<foundation::UUID, PropertyType::UUID> {
    static Value toValue(const foundation::UUID& x) { return Value(x); }
    static std::optional<foundation::UUID> read(const Value& v) {
        if (auto p = v.get<foundation::UUID>()) return *p;
        return std::nullopt;
    }
};

template <class E>
struct FieldCodec<RawEnum<E>> {
    using Raw = typename RawEnum<E>::RawType;
    static constexpr PropertyType type = FieldCodec<Raw>::type;
    static constexpr bool optional = false;
    static constexpr bool list = false;
    static constexpr bool isLink = false;
    using Target = void;
    static Value toValue(const RawEnum<E>& x) { return FieldCodec<Raw>::toValue(x.raw); }
    static std::optional<RawEnum<E>> read(const Value& v) {
        if (auto r = FieldCodec<Raw>::read(v)) return RawEnum<E>::fromRaw(std::move(*r));
        return std::nullopt;
    }
    static RawEnum<E> unreadable() {
        RawEnum<E> out;
        out.storedValueUnreadable = true;
        return out;
    }
};

template <class F>
F zeroOnMismatch(const Value& v) {
    if (auto r = FieldCodec<F>::read(v)) return std::move(*r);
    if constexpr (requires { FieldCodec<F>::unreadable(); }) {
        return FieldCodec<F>::unreadable();
    } else {
        return F{};
    }
}

template <class X>
struct FieldCodec<std::optional<X>> {
    static_assert(!FieldCodec<X>::optional && !FieldCodec<X>::list, "optional of optional or list");
    static constexpr PropertyType type = FieldCodec<X>::type;
    static constexpr bool optional = true;
    static constexpr bool list = false;
    static constexpr bool isLink = false;
    using Target = void;
    static Value toValue(const std::optional<X>& x) { return x ? FieldCodec<X>::toValue(*x) : Value(); }
    static std::optional<X> fromValue(const Value& v) { return FieldCodec<X>::read(v); }
};

template <class T>
struct FieldCodec<Link<T>> {
    static constexpr PropertyType type = PropertyType::Object;
    static constexpr bool optional = true;
    static constexpr bool list = false;
    static constexpr bool isLink = true;
    using Target = T;
    static Value toValue(const Link<T>& x) { return x.key ? Value(*x.key) : Value(); }
    static Link<T> fromValue(const Value& v) {
        if (auto p = v.get<ObjectKey>()) return Link<T>(*p);
        return Link<T>();
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr PropertyType type = PropertyType::Object;
    static constexpr bool optional = false;
    static constexpr bool list = false;
    static constexpr bool isLink = true;
    using Target = T;
    static Value toValue(const Ref<T>& x) { return Value(x.key); }
    static std::optional<Ref<T>> read(const Value& v) {
        if (auto p = v.get<ObjectKey>()) return Ref<T>(*p);
        return std::nullopt;
    }
};

template <class X>
struct FieldCodec<std::vector<X>> {
    static_assert(!FieldCodec<X>::optional && !FieldCodec<X>::list, "lists hold non-optional values");
    static constexpr PropertyType type = FieldCodec<X>::type;
    static constexpr bool optional = false;
    static constexpr bool list = true;
    static constexpr bool isLink = FieldCodec<X>::isLink;
    using Target = typename FieldCodec<X>::Target;
    static Value toValue(const std::vector<X>& xs) {
        ValueList out;
        out.reserve(xs.size());
        for (const auto& x : xs) out.push_back(FieldCodec<X>::toValue(x));
        return Value(std::move(out));
    }
    static std::vector<X> fromValue(const Value& v) {
        std::vector<X> out;
        if (auto l = v.get<ValueList>()) {
            out.reserve(l->size());
            for (const auto& e : *l) out.push_back(zeroOnMismatch<X>(e));
        }
        return out;
    }
};

// The typed read of a field: never fails (see the top of this file).
template <class F>
F fromValue(const Value& v) {
    if constexpr (requires { FieldCodec<F>::fromValue(v); }) {
        return FieldCodec<F>::fromValue(v);
    } else {
        return zeroOnMismatch<F>(v);
    }
}

}  // namespace objectstore::detail
