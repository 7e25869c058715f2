#pragma once

// For pictures meant for a person: the lock-screen widgets draw white text on a clear background, which
// reads only over a lock screen. This puts a rectangular-family widget over the part of the sample
// wallpaper "lockscreenWallpaper" where such widgets sit (below the clock of a 390-point-wide screen).
// Not used by the widgets themselves.

#include "platform/ui/Element.h"
#include "platform/ui/Geometry.h"

namespace wotd {

// `element` in a frame of `size`, over the wallpaper clipped to that frame.
ui::Element lockscreenPreviewBackdrop(const ui::Element& element, ui::Size size);

}  // namespace wotd
