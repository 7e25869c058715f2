#pragma once

#include <optional>

#include "platform/objectstore/Value.h"

namespace objectstore {

// An optional link to one object of class T: the target's key, or none.
template <class T>
struct Link {
    std::optional<ObjectKey> key;

    Link() = default;
    Link(std::nullopt_t) {}
    Link(ObjectKey k) : key(k) {}
    // Links to a stored object; an object not yet stored (_key 0) gives no link.
    Link(const T& object) {
        if (object._key.value != 0) key = object._key;
    }

    explicit operator bool() const { return key.has_value(); }
    friend bool operator==(const Link&, const Link&) = default;
};

// One element of a list of objects of class T: the element's key.
template <class T>
struct Ref {
    ObjectKey key;

    Ref() = default;
    Ref(ObjectKey k) : key(k) {}
    Ref(const T& object) : key(object._key) {}

    friend bool operator==(const Ref&, const Ref&) = default;
};

// Marks an inverse relation (the objects of class Origin whose link or list points at this one).
// Never stored; read it with Database::linkingObjects.
template <class Origin>
struct LinkingObjects {
    friend bool operator==(const LinkingObjects&, const LinkingObjects&) = default;
};

}  // namespace objectstore
