#include "ReriDaRerOzuZuzeziRorovodez/services/HapticFeedback.h"

#include <mutex>

namespace wotd {

namespace {

struct PlayRecord {
    std::mutex mutex;
    std::uint64_t count = 0;
    std::optional<HapticFeedback> last;
};

PlayRecord& record() {
    static PlayRecord instance;
    return instance;
}

}  // namespace

void HapticFeedbackHelper::play(const HapticFeedback& feedback) {
    std::lock_guard lock(record().mutex);
    ++record().count;
    record().last = feedback;
}

std::uint64_t HapticFeedbackHelper::playCount() {
    std::lock_guard lock(record().mutex);
    return record().count;
}

std::optional<HapticFeedback> HapticFeedbackHelper::lastPlayed() {
    std::lock_guard lock(record().mutex);
    return record().last;
}

}  // namespace wotd
