#pragma once

namespace wotd {

// Declared for the main application's word loading; holds nothing and the extension never calls it.
struct WordLoader {};

}  // namespace wotd
