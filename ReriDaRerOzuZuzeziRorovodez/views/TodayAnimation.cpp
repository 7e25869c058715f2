#include "ReriDaRerOzuZuzeziRorovodez/views/TodayAnimation.h"

#include <array>
#include <utility>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"

namespace wotd {

namespace {
constexpr std::array<std::pair<TodayAnimation, std::string_view>, 4> texts{{
    {TodayAnimation::autoConfetti, "auto_confetti"},
    {TodayAnimation::scratchConfetti, "scratch_confetti"},
    {TodayAnimation::quiz, "quiz"},
    {TodayAnimation::none, "none"},
}};
}  // namespace

std::string_view text(TodayAnimation animation) {
    for (const auto& [value, name] : texts)
        if (value == animation) return name;
    return {};
}

std::optional<TodayAnimation> todayAnimationFromText(std::string_view text) {
    for (const auto& [value, name] : texts)
        if (name == text) return value;
    return std::nullopt;
}

std::optional<TodayAnimation> sharedTodayAnimation() {
    const auto stored = Shared::suite().string(Shared::Keys::sharedTodayAnimation);
    if (!stored) return std::nullopt;
    return todayAnimationFromText(*stored);
}

}  // namespace wotd
