#pragma once

#include <cstddef>

#include "platform/objectstore/Results.h"

namespace wotd {

// Visits the objects of `results` in order until `visit` returns false. Reads the keys of a leading page
// of `pageSize` objects first and those of the whole result only when the page does not suffice, so a
// caller that needs a few leading objects of a large sorted result reads a few. Objects are read as they
// are visited. Throws objectstore::Error as the results do.
template <class T, class Visit>
void visitLeading(const objectstore::Results<T>& results, std::size_t pageSize, Visit&& visit) {
    std::size_t seen = 0;
    for (const T& object : results.prefix(pageSize)) {
        ++seen;
        if (!visit(object)) return;
    }
    if (seen < pageSize) return;
    std::size_t index = 0;
    for (const T& object : results) {
        if (index++ < seen) continue;
        if (!visit(object)) return;
    }
}

}  // namespace wotd
