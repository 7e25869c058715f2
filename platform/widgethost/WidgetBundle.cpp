#include "platform/widgethost/WidgetBundle.h"

#include <mutex>
#include <utility>

#include "platform/widgethost/ExtensionServer.h"

namespace widgethost {

namespace {

std::mutex& loopMutex() {
    static std::mutex mutex;
    return mutex;
}

WidgetBundle::ServeLoop& installedLoop() {
    static WidgetBundle::ServeLoop loop = serveStandardStreams;
    return loop;
}

}  // namespace

const AnyWidget* WidgetBundle::widget(std::string_view kind) const {
    for (const AnyWidget& w : widgets) {
        if (w.kind() == kind) return &w;
    }
    return nullptr;
}

void WidgetBundle::setServeLoop(ServeLoop loop) {
    std::lock_guard lock(loopMutex());
    installedLoop() = std::move(loop);
}

void WidgetBundle::run(const WidgetBundle& bundle, const std::vector<std::string>& arguments) {
    ServeLoop loop;
    {
        std::lock_guard lock(loopMutex());
        loop = installedLoop();
    }
    if (loop) loop(bundle, arguments);
}

}  // namespace widgethost
