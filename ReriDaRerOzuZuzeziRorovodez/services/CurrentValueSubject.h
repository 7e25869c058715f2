#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace wotd {

// A publisher that holds a current value and never fails: a subscriber is called at once with the
// current value and then with every value sent. The subscription ends when its Subscription is destroyed
// or cancelled. Thread-safe; subscribers are called outside the lock, on the sending thread.
template <class T>
class CurrentValueSubject {
    struct State;

  public:
    using Callback = std::function<void(const T&)>;

    class Subscription {
      public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                cancel();
                state_ = std::move(other.state_);
                id_ = other.id_;
            }
            return *this;
        }
        ~Subscription() { cancel(); }

        void cancel() {
            if (auto state = state_.lock()) {
                std::lock_guard lock(state->mutex);
                state->subscribers.erase(id_);
            }
            state_.reset();
        }

      private:
        friend class CurrentValueSubject;
        Subscription(std::weak_ptr<typename CurrentValueSubject::State> state, std::size_t id)
            : state_(std::move(state)), id_(id) {}
        std::weak_ptr<typename CurrentValueSubject::State> state_;
        std::size_t id_ = 0;
    };

    explicit CurrentValueSubject(T initial) : state_(std::make_shared<State>(std::move(initial))) {}
    CurrentValueSubject(const CurrentValueSubject&) = delete;
    CurrentValueSubject& operator=(const CurrentValueSubject&) = delete;

    T value() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    // Replaces the current value and hands it to every subscriber.
    void send(T value) {
        std::map<std::size_t, std::shared_ptr<Callback>> subscribers;
        T current;
        {
            std::lock_guard lock(state_->mutex);
            state_->value = std::move(value);
            current = state_->value;
            subscribers = state_->subscribers;
        }
        for (const auto& [id, callback] : subscribers) (*callback)(current);
    }

    // Calls `callback` with the current value now and with every later value.
    [[nodiscard]] Subscription subscribe(Callback callback) {
        auto shared = std::make_shared<Callback>(std::move(callback));
        std::size_t id;
        T current;
        {
            std::lock_guard lock(state_->mutex);
            id = ++state_->nextId;
            state_->subscribers.emplace(id, shared);
            current = state_->value;
        }
        (*shared)(current);
        return Subscription(state_, id);
    }

  private:
    struct State {
        explicit State(T initial) : value(std::move(initial)) {}
        std::mutex mutex;
        T value;
        std::size_t nextId = 0;
        std::map<std::size_t, std::shared_ptr<Callback>> subscribers;
    };
    std::shared_ptr<State> state_;
};

}  // namespace wotd
