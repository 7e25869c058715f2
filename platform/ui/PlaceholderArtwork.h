#pragma once

#include <string>

#include "platform/foundation/Data.h"

namespace ui {

// A dark abstract picture as a PNG: a two-colour gradient with a few translucent circles, all derived
// from `seed`, so the same seed always gives the same bytes. Stands in for artwork a user would supply;
// dark enough for the white texts the widgets draw over it (docs/widgets.md, text contrast).
foundation::Data placeholderArtwork(const std::string& seed, int width, int height);

}  // namespace ui
