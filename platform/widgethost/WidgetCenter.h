#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace widgethost {

// One reload the extension asked for: the timelines of one kind, or of every kind.
struct ReloadRequest {
    std::optional<std::string> kind;  // nullopt: all kinds

    static ReloadRequest ofKind(std::string kind) { return {std::move(kind)}; }
    static ReloadRequest all() { return {}; }

    friend bool operator==(const ReloadRequest&, const ReloadRequest&) = default;
};

// The extension's way to tell the host that timelines are out of date. Requests have no result;
// they are recorded in order for the host, which reads or drains them and may also observe them
// as they happen. Safe to use from any thread.
class WidgetCenter {
  public:
    using Observer = std::function<void(const ReloadRequest&)>;
    using ObserverID = std::uint64_t;

    static WidgetCenter& shared();

    WidgetCenter() = default;
    WidgetCenter(const WidgetCenter&) = delete;
    WidgetCenter& operator=(const WidgetCenter&) = delete;

    void reloadTimelines(std::string_view ofKind);
    void reloadAllTimelines();

    // Every request recorded since the last take or clear, oldest first.
    std::vector<ReloadRequest> requests() const;
    // As requests(), and forgets them.
    std::vector<ReloadRequest> takeRequests();
    void clearRequests();

    // Observers run on the requesting thread, after the request is recorded, without any lock of
    // the center held (an observer may itself request reloads). They must not throw.
    ObserverID addObserver(Observer observer);
    // Removing an unknown id does nothing. An observer already running may still finish.
    void removeObserver(ObserverID id);

  private:
    void record(ReloadRequest request);

    mutable std::mutex mutex_;
    std::vector<ReloadRequest> requests_;
    std::map<ObserverID, Observer> observers_;
    ObserverID nextObserverID_ = 1;
};

}  // namespace widgethost
