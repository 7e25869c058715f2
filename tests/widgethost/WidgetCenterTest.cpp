#include "platform/widgethost/WidgetCenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using widgethost::ReloadRequest;
using widgethost::WidgetCenter;

TEST(WidgetCenter, RecordsRequestsInOrderUntilTaken) {
    WidgetCenter center;
    center.reloadTimelines("WordOfTheDayWidget");
    center.reloadAllTimelines();
    center.reloadTimelines("LockscreenWidget");
    const std::vector<ReloadRequest> expected = {ReloadRequest::ofKind("WordOfTheDayWidget"),
                                                 ReloadRequest::all(),
                                                 ReloadRequest::ofKind("LockscreenWidget")};
    EXPECT_EQ(center.requests(), expected);
    EXPECT_EQ(center.takeRequests(), expected);
    EXPECT_TRUE(center.requests().empty());

    center.reloadAllTimelines();
    center.clearRequests();
    EXPECT_TRUE(center.takeRequests().empty());
}

TEST(WidgetCenter, ObserversSeeEachRequestAndMayReloadFromInside) {
    WidgetCenter center;
    std::vector<ReloadRequest> seen;
    const auto id = center.addObserver([&](const ReloadRequest& request) {
        seen.push_back(request);
        if (request.kind == "chain") center.reloadTimelines("chained");
    });
    center.reloadTimelines("chain");
    center.removeObserver(id);
    center.reloadAllTimelines();
    center.removeObserver(id);

    EXPECT_EQ(seen, (std::vector{ReloadRequest::ofKind("chain"), ReloadRequest::ofKind("chained")}));
    EXPECT_EQ(center.requests().size(), 3u);
}

TEST(WidgetCenter, RecordsEveryRequestFromConcurrentThreads) {
    WidgetCenter center;
    std::atomic<int> observed = 0;
    center.addObserver([&](const ReloadRequest&) { ++observed; });
    constexpr int threads = 4;
    constexpr int perThread = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&center, t] {
            for (int i = 0; i < perThread; ++i) center.reloadTimelines("kind" + std::to_string(t));
        });
    }
    for (auto& worker : workers) worker.join();
    const auto requests = center.requests();
    EXPECT_EQ(requests.size(), std::size_t{threads * perThread});
    EXPECT_EQ(observed, threads * perThread);
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(
            std::count(requests.begin(), requests.end(), ReloadRequest::ofKind("kind" + std::to_string(t))),
            perThread);
    }
}

TEST(WidgetCenter, SharedIsOneInstance) {
    EXPECT_EQ(&WidgetCenter::shared(), &WidgetCenter::shared());
}
