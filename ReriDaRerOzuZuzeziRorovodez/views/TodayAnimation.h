#pragma once

#include <optional>
#include <string_view>

namespace wotd {

// How the main application reveals today's card; stored as text under the shared suite's key
// "sharedTodayAnimation" by the main application only.
enum class TodayAnimation { autoConfetti, scratchConfetti, quiz, none };

// "auto_confetti", "scratch_confetti", "quiz", "none".
std::string_view text(TodayAnimation animation);

// The case whose text is exactly `text`; nullopt for any other text.
std::optional<TodayAnimation> todayAnimationFromText(std::string_view text);

// The value stored in the shared suite now; nullopt when the key is missing, holds no text, holds another
// text, or the suite cannot be read.
std::optional<TodayAnimation> sharedTodayAnimation();

}  // namespace wotd
