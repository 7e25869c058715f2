#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UUID.h"

namespace objectstore {

// The identity of a stored object: its row's `_key`. 0 means "not stored".
struct ObjectKey {
    std::int64_t value = 0;

    friend auto operator<=>(const ObjectKey&, const ObjectKey&) = default;
    friend bool operator==(const ObjectKey&, const ObjectKey&) = default;
};

struct Value;
using ValueList = std::vector<Value>;

// A dynamic value, as migrations and tools see a property.
// Kinds: null | integer (Int, Int16 and integer raw values) | bool | double (Double and Float) | text |
// data | date | UUID | object key (links, list targets) | list.
struct Value {
    using Storage = std::variant<std::monostate, std::int64_t, bool, double, std::string, foundation::Data,
                                 foundation::Date, foundation::UUID, ObjectKey, ValueList>;
    Storage v;

    Value() = default;
    Value(std::monostate) {}
    Value(std::nullopt_t) {}
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) Value(I i) : v(static_cast<std::int64_t>(i)) {}
    Value(bool b) : v(b) {}
    template <std::floating_point F>
    Value(F f) : v(static_cast<double>(f)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(std::string_view s) : v(std::string(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(foundation::Data d) : v(std::move(d)) {}
    Value(foundation::Date d) : v(d) {}
    Value(foundation::UUID u) : v(u) {}
    Value(ObjectKey k) : v(k) {}
    Value(ValueList l) : v(std::move(l)) {}
    template <class X>
    Value(const std::optional<X>& o) {
        if (o) *this = Value(*o);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(v); }

    // The value when it is of kind T, nullptr otherwise. Not on temporaries (the pointer would dangle):
    // keep the Value first, e.g. `const Value name = object.get("name");`.
    template <class T>
    const T* get() const& {
        return std::get_if<T>(&v);
    }
    template <class T>
    const T* get() const&& = delete;

    // Short name of the kind ("null", "integer", "text", ...), for messages.
    std::string_view kindName() const;
    // A readable rendering for messages and tools (text quoted, data as its size).
    std::string description() const;

    friend bool operator==(const Value&, const Value&) = default;
};

}  // namespace objectstore
