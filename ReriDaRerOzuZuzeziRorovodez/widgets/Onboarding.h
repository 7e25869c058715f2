#pragma once

namespace wotd {

// Namespace of the main application's onboarding state; the extension keeps nothing in it.
struct Onboarding {};

}  // namespace wotd
