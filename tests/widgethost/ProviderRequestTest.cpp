#include "platform/widgethost/ProviderRequest.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "FakeWidget.h"

using namespace widgethost;
using fake::NoteEntry;
using fake::NoteIntent;

namespace {

enum class Behaviour { once, never, twice, throwsBefore, throwsAfter, late };

// Misbehaves on purpose in the way the test asks for.
struct UnrulyProvider {
    using Entry = NoteEntry;
    using Intent = NoteIntent;

    Behaviour behaviour = Behaviour::once;
    // Where a `late` provider keeps its completion, to call it after the request has returned.
    std::shared_ptr<Completion<NoteEntry>> kept = std::make_shared<Completion<NoteEntry>>();

    NoteEntry placeholder(const TimelineProviderContext&) const {
        if (behaviour == Behaviour::throwsBefore) throw std::runtime_error("no placeholder");
        return {foundation::Date::fromUnix(1), "placeholder", {}};
    }
    void getSnapshot(const NoteIntent& intent, const TimelineProviderContext&,
                     const Completion<NoteEntry>& completion) const {
        answer(completion, {foundation::Date::fromUnix(1), intent.note, {}});
    }
    void getTimeline(const NoteIntent& intent, const TimelineProviderContext&,
                     const Completion<Timeline<NoteEntry>>& completion) const {
        const Timeline<NoteEntry> timeline{{{foundation::Date::fromUnix(1), intent.note, {}}},
                                           TimelineReloadPolicy::never()};
        switch (behaviour) {
            case Behaviour::once:
                completion(timeline);
                break;
            case Behaviour::never:
            case Behaviour::late:
                break;
            case Behaviour::twice:
                completion(timeline);
                completion(timeline);
                break;
            case Behaviour::throwsBefore:
                throw std::runtime_error("no timeline");
            case Behaviour::throwsAfter:
                completion(timeline);
                throw std::runtime_error("after completing");
        }
    }

    template <class T>
    void answer(const Completion<T>& completion, const T& value) const {
        switch (behaviour) {
            case Behaviour::once:
                completion(value);
                break;
            case Behaviour::never:
                break;
            case Behaviour::twice:
                completion(value);
                completion(value);
                break;
            case Behaviour::throwsBefore:
                throw std::runtime_error("no snapshot");
            case Behaviour::throwsAfter:
                completion(value);
                throw std::runtime_error("after completing");
            case Behaviour::late:
                *kept = completion;
                break;
        }
    }
};

}  // namespace

static_assert(TimelineProvider<UnrulyProvider>);
static_assert(TimelineProvider<fake::NoteProvider>);

TEST(ProviderRequest, OnlyASingleCompletionBeforeReturningIsAnAnswer) {
    const std::pair<Behaviour, RequestStatus> cases[] = {
        {Behaviour::once, RequestStatus::answered},
        {Behaviour::never, RequestStatus::notCompleted},
        {Behaviour::twice, RequestStatus::completedMoreThanOnce},
        {Behaviour::throwsBefore, RequestStatus::threw},
        {Behaviour::throwsAfter, RequestStatus::threw},
        {Behaviour::late, RequestStatus::notCompleted},
    };
    NoteIntent intent;
    intent.note = "hello";
    for (const auto& [behaviour, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(behaviour));
        const UnrulyProvider provider{behaviour};
        const auto snapshot = requestSnapshot(provider, intent, {});
        EXPECT_EQ(snapshot.status, expected) << name(snapshot.status);
        EXPECT_EQ(snapshot.value.has_value(), expected == RequestStatus::answered);
        if (snapshot.value) {
            EXPECT_EQ(snapshot.value->text, "hello");
        }

        const auto timeline = requestTimeline(provider, intent, {});
        EXPECT_EQ(timeline.status, expected) << name(timeline.status);
        EXPECT_EQ(timeline.value.has_value(), expected == RequestStatus::answered);
    }
}

TEST(ProviderRequest, ThrowingProviderReportsItsMessage) {
    const UnrulyProvider provider{Behaviour::throwsBefore};
    const auto snapshot = requestSnapshot(provider, NoteIntent{}, {});
    EXPECT_EQ(snapshot.error, "no snapshot");
    const auto placeholder = requestPlaceholder(provider, {});
    EXPECT_EQ(placeholder.status, RequestStatus::threw);
    EXPECT_EQ(placeholder.error, "no placeholder");
    EXPECT_FALSE(placeholder.value);
}

TEST(ProviderRequest, CompletionCalledAfterReturnIsIgnored) {
    const UnrulyProvider provider{Behaviour::late};
    const auto answer = requestSnapshot(provider, NoteIntent{}, {});
    EXPECT_EQ(answer.status, RequestStatus::notCompleted);
    ASSERT_TRUE(*provider.kept);
    (*provider.kept)(
        {foundation::Date::fromUnix(2), "too late", {}});  // must neither crash nor change the answer
    EXPECT_FALSE(answer.value);
}

TEST(ProviderRequest, PassesTheContextThrough) {
    const fake::NoteProvider provider;
    const TimelineProviderContext context{WidgetFamily::systemLarge, {338, 354}, true};
    EXPECT_EQ(requestPlaceholder(provider, context).value->family, "systemLarge");
    EXPECT_EQ(requestSnapshot(provider, NoteIntent{}, context).value->family, "systemLarge");
}
