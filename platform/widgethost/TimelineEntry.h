#pragma once

#include <concepts>

#include "platform/foundation/Date.h"

namespace widgethost {

// A value the host shows from its `date` on. Entries are copied into answers, so they must be copyable.
template <class E>
concept TimelineEntry = std::copyable<E> && requires(const E& entry) {
    { entry.date } -> std::convertible_to<foundation::Date>;
};

}  // namespace widgethost
