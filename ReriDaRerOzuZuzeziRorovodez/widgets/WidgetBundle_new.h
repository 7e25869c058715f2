#pragma once

#include "platform/widgethost/WidgetBundle.h"

namespace wotd {

// The extension's widgets, in gallery order: WordOfTheDayWidget, DiscoverWidget, ClassicWidget,
// LockscreenRandomWidget, LockscreenWidget. Building the body constructs the discover widget's provider
// and has no other effect.
struct WidgetBundle_new {
    widgethost::WidgetBundle body() const;
};

}  // namespace wotd
