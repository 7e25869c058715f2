#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/widgethost/Timeline.h"
#include "platform/widgethost/TimelineProvider.h"

namespace widgethost {

// How a request to a provider ended. Only `answered` carries a value.
enum class RequestStatus {
    answered,               // the completion was called exactly once before the call returned
    notCompleted,           // the call returned without calling the completion
    completedMoreThanOnce,  // the completion was called two or more times
    threw,                  // the provider let an exception escape
    unsupportedFamily,      // the widget is not offered in the requested family
    intentMismatch,         // the intent passed is not of the widget's intent type
};

// "answered", "notCompleted", "completedMoreThanOnce", "threw", "unsupportedFamily", "intentMismatch".
std::string_view name(RequestStatus status);

template <class T>
struct ProviderAnswer {
    RequestStatus status = RequestStatus::notCompleted;
    std::optional<T> value;  // present exactly when status is `answered`
    std::string error;       // the escaped exception's message when status is `threw`
};

namespace detail {

// Counts completion calls. The completion handed to the provider shares this state, so a provider
// that keeps the completion and calls it after the request returned touches live memory; such late
// calls are ignored.
template <class T>
class CompletionRecorder {
  public:
    Completion<T> completion() const {
        return [state = state_](T value) {
            std::lock_guard lock(state->mutex);
            if (state->closed) return;
            if (++state->calls == 1) state->value.emplace(std::move(value));
        };
    }

    // Ends the request; later completion calls have no effect.
    ProviderAnswer<T> close() {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        ProviderAnswer<T> answer;
        if (state_->calls == 1) {
            answer.status = RequestStatus::answered;
            answer.value = std::move(state_->value);
        } else {
            answer.status =
                state_->calls == 0 ? RequestStatus::notCompleted : RequestStatus::completedMoreThanOnce;
        }
        state_->value.reset();
        return answer;
    }

  private:
    struct State {
        std::mutex mutex;
        int calls = 0;
        bool closed = false;
        std::optional<T> value;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

template <class T>
ProviderAnswer<T> failed(RequestStatus status, std::string error = {}) {
    ProviderAnswer<T> answer;
    answer.status = status;
    answer.error = std::move(error);
    return answer;
}

template <class T, class Call>
ProviderAnswer<T> callWithCompletion(Call&& call) {
    CompletionRecorder<T> recorder;
    try {
        call(recorder.completion());
    } catch (const std::exception& e) {
        recorder.close();
        return failed<T>(RequestStatus::threw, e.what());
    } catch (...) {
        recorder.close();
        return failed<T>(RequestStatus::threw, "unknown exception");
    }
    return recorder.close();
}

}  // namespace detail

// Host-side calls into a provider. They never throw because of the provider: an exception that
// escapes it, a completion that is not called before the call returns, or one called more than
// once all come back as an answer without a value.
template <TimelineProvider P>
ProviderAnswer<typename P::Entry> requestPlaceholder(const P& provider,
                                                     const TimelineProviderContext& context) {
    using Entry = typename P::Entry;
    try {
        return {RequestStatus::answered, provider.placeholder(context), {}};
    } catch (const std::exception& e) {
        return detail::failed<Entry>(RequestStatus::threw, e.what());
    } catch (...) {
        return detail::failed<Entry>(RequestStatus::threw, "unknown exception");
    }
}

template <TimelineProvider P>
ProviderAnswer<typename P::Entry> requestSnapshot(const P& provider, const typename P::Intent& intent,
                                                  const TimelineProviderContext& context) {
    return detail::callWithCompletion<typename P::Entry>(
        [&](const Completion<typename P::Entry>& completion) {
            provider.getSnapshot(intent, context, completion);
        });
}

template <TimelineProvider P>
ProviderAnswer<Timeline<typename P::Entry>> requestTimeline(const P& provider,
                                                            const typename P::Intent& intent,
                                                            const TimelineProviderContext& context) {
    using T = Timeline<typename P::Entry>;
    return detail::callWithCompletion<T>(
        [&](const Completion<T>& completion) { provider.getTimeline(intent, context, completion); });
}

}  // namespace widgethost
