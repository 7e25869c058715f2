#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/objectstore/RawEnum.h"

namespace wotd {

// The seed every ObjectHasher starts from: random, drawn once per process, so hash values are stable
// within one process and differ between processes.
std::uint64_t processHashSeed();

// Combines property values, in the order given, into one hash value. Only the field order is contract;
// the values themselves are meaningless outside the process that computed them.
class ObjectHasher {
  public:
    ObjectHasher() : state_(processHashSeed()) {}

    template <class T>
    ObjectHasher& combine(const T& value) {
        mix(std::hash<T>{}(value));
        return *this;
    }

    // An optional contributes whether it holds a value and, if so, the value.
    template <class T>
    ObjectHasher& combine(const std::optional<T>& value) {
        combine(value.has_value());
        if (value) combine(*value);
        return *this;
    }

    // A persisted enumeration contributes its stored raw value (also when it has no case).
    template <class E>
    ObjectHasher& combine(const objectstore::RawEnum<E>& value) {
        return combine(value.raw);
    }

    std::size_t finalize() const;

  private:
    void mix(std::size_t h);

    std::uint64_t state_;
};

}  // namespace wotd
