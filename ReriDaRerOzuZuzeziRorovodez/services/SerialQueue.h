#pragma once

#include <mutex>
#include <string>
#include <utility>

namespace wotd {

// Runs blocks one at a time, on the calling thread: a block waits until the one running on another thread
// has returned. The program keeps no threads of its own, so nothing is ever queued for later.
class SerialQueue {
  public:
    explicit SerialQueue(std::string label) : label_(std::move(label)) {}

    const std::string& label() const { return label_; }

    // Runs `block` alone and returns its result; an exception from the block reaches the caller.
    template <class Block>
    decltype(auto) sync(Block&& block) {
        std::lock_guard lock(mutex_);
        return std::forward<Block>(block)();
    }

  private:
    std::string label_;
    std::mutex mutex_;
};

}  // namespace wotd
