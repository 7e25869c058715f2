#include <iostream>

#include "host/Host.h"

// The extension's bundle once it is part of the build; until then the host serves an empty catalogue.
#if __has_include("ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h")
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"
#define WIDGET_HOST_HAS_BUNDLE 1
#endif

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
#ifdef WIDGET_HOST_HAS_BUNDLE
    const widgethost::WidgetBundle bundle = wotd::WidgetBundle_new{}.body();
#else
    const widgethost::WidgetBundle bundle;
#endif
    return host::runHost(bundle, std::move(arguments), std::cout, std::cerr);
}
