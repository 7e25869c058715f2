#include "platform/widgethost/WidgetCenter.h"

#include <utility>

namespace widgethost {

WidgetCenter& WidgetCenter::shared() {
    static WidgetCenter center;
    return center;
}

void WidgetCenter::reloadTimelines(std::string_view ofKind) {
    record(ReloadRequest::ofKind(std::string(ofKind)));
}

void WidgetCenter::reloadAllTimelines() {
    record(ReloadRequest::all());
}

std::vector<ReloadRequest> WidgetCenter::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<ReloadRequest> WidgetCenter::takeRequests() {
    std::lock_guard lock(mutex_);
    return std::exchange(requests_, {});
}

void WidgetCenter::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

WidgetCenter::ObserverID WidgetCenter::addObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    const ObserverID id = nextObserverID_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void WidgetCenter::removeObserver(ObserverID id) {
    std::lock_guard lock(mutex_);
    observers_.erase(id);
}

void WidgetCenter::record(ReloadRequest request) {
    std::vector<Observer> toNotify;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        toNotify.reserve(observers_.size());
        for (const auto& [id, observer] : observers_) toNotify.push_back(observer);
    }
    for (const Observer& observer : toNotify) observer(request);
}

}  // namespace widgethost
