#pragma once

namespace wotd {

// Namespaces of the main application's constants. The extension uses none of their values, so they
// are declared empty; the progress-streak stage goals live with the progress-streak repository.
struct Constants {
    struct Networking {};
    struct EventNames {};
    struct ProgressStreak {};
    struct Appearance {};
    struct UserInfo {};
    struct Notifications {};
    struct Streak {};
    struct Review {};
    struct Games {};
    struct Shop {};
    struct Coins {};
};

}  // namespace wotd
