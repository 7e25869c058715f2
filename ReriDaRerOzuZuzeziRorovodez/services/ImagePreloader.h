#pragma once

namespace wotd {

// Declared for the main application's image preloading; holds nothing and the extension never calls it.
struct ImagePreloader {};

}  // namespace wotd
