#pragma once

#include "platform/objectstore/Value.h"

namespace wotd {

// The database's own object equality: two values denote the same stored object when they are of the
// same class (the type) and carry the same object key. An object that was never stored (key 0) is only
// itself: equal to the very same instance, never to a copy or to another unstored object.
template <class T>
bool isSameObject(const T& a, const T& b) {
    if (a._key.value == 0 || b._key.value == 0) return &a == &b;
    return a._key == b._key;
}

}  // namespace wotd
