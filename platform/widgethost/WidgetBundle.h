#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/widgethost/AnyWidget.h"
#include "platform/widgethost/PictureLook.h"

namespace widgethost {

// A widget declaration: `body()` returns its configuration.
template <class W>
concept Widget = requires(const W& widget) {
    { widget.body() } -> std::convertible_to<AnyWidget>;
};

struct WidgetBundle;

// A bundle declaration: a default-constructible type whose `body()` returns the bundle.
template <class B>
concept WidgetBundleDeclaration = std::default_initializable<B> && requires(const B& bundle) {
    { bundle.body() } -> std::convertible_to<WidgetBundle>;
};

// The widgets an extension offers, in the order it declares them.
struct WidgetBundle {
    std::vector<AnyWidget> widgets;
    // What pictures of lock-screen families are drawn over in the device look; empty: nothing.
    LockScreenBackdrop lockScreenBackdrop;

    // The first widget of that kind, or nullptr.
    const AnyWidget* widget(std::string_view kind) const;

    // Runs the host's side of an extension process with this bundle. `arguments` are the
    // process's arguments after the program name.
    using ServeLoop =
        std::function<void(const WidgetBundle& bundle, const std::vector<std::string>& arguments)>;

    // Installs the loop main() runs (process-wide; an empty function removes it). Thread-safe.
    // Until something else is installed it is serveStandardStreams (ExtensionServer.h): the process
    // serves its host over standard input and output.
    static void setServeLoop(ServeLoop loop);

    // The extension's entry routine: builds the bundle and runs the installed serve loop with it;
    // returns at once when none is installed. Whatever the loop throws propagates.
    static void run(const WidgetBundle& bundle, const std::vector<std::string>& arguments);

    template <WidgetBundleDeclaration B>
    static void main(int argc = 0, char** argv = nullptr) {
        std::vector<std::string> arguments;
        for (int i = 1; i < argc && argv; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
        run(B{}.body(), arguments);
    }
};

// The bundle of the given widgets, in argument order.
template <Widget... W>
WidgetBundle makeWidgetBundle(const W&... widgets) {
    WidgetBundle bundle;
    bundle.widgets = {AnyWidget(widgets.body())...};
    return bundle;
}

}  // namespace widgethost
