#pragma once

#include <string>

#include "platform/foundation/Data.h"

namespace ui {

// A soft abstract picture as a PNG: a two-colour gradient with a few translucent circles, all derived
// from `seed`, so the same seed always gives the same bytes. Stands in for artwork a user would supply;
// dark throughout, so that the white texts the widgets draw over it stay readable.
foundation::Data placeholderArtwork(const std::string& seed, int width, int height);

}  // namespace ui
