// One full refresh in one process, for whole-process measurements (time, peak memory): every widget of
// the bundle in every family it supports asks for its timeline, and the first entry is laid out and drawn
// at scale 3 into a PNG file, as the host does when it refreshes everything at once.
//
// Usage: bench_full_refresh CONTAINERS OUT-DIR [NOW [ZONE]]
//   CONTAINERS  root of the application-group containers (seed it with `widget-host app seed`)
//   OUT-DIR     where the PNG files go (created)
//   NOW, ZONE   simulated time (ISO 8601) and device zone; default 2026-03-02T09:00:00Z in GMT
// Prints one line: pictures drawn, failures, wall time of the refresh. Exit 1 when any picture failed.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Painter.h"
#include "platform/widgethost/AnyWidget.h"
#include "platform/widgethost/OSVersion.h"
#include "platform/widgethost/WidgetFamily.h"
#include "platform/widgethost/SimulatedWorld.h"

namespace {

// The first entry of the widget's timeline drawn into `file`; false when there is nothing to draw.
bool refresh(const widgethost::AnyWidget& widget, widgethost::WidgetFamily family,
             const ui::DeviceProfile& profile, const std::filesystem::path& file) {
    const std::string familyName(widgethost::name(family));
    widgethost::TimelineProviderContext context;
    context.family = family;
    context.displaySize = profile.widgetSize(familyName).value_or(ui::Size{});
    const widgethost::WidgetAnswer answer = widget.timeline(*widget.makeIntent(), context);
    if (!answer.answered() || answer.entries.empty()) return false;

    ui::Environment host;
    host.family = familyName;
    host.size = profile.widgetSize(familyName).value_or(host.size);
    host.scale = 3;
    const widgethost::OSVersion os = widgethost::OSVersion::current();
    host.osVersion = ui::OSVersion{os.majorVersion, os.minorVersion, os.patchVersion};
    const auto element = widget.render(answer.entries.front(), host);
    if (!element) return false;
    const ui::LayoutNode root = ui::layoutWidget(*element, widget.environment(host));
    ui::RenderOptions options;
    options.scale = 3;
    return ui::writeFile(file, root, options);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::cerr << "usage: bench_full_refresh CONTAINERS OUT-DIR [NOW [ZONE]]\n";
        return 2;
    }
    const std::filesystem::path out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::cerr << "cannot create " << out.string() << '\n';
        return 1;
    }
    const auto now = foundation::parseISO8601(argc > 3 ? argv[3] : "2026-03-02T09:00:00Z");
    const auto zone = argc > 4 ? foundation::TimeZone::named(argv[4]) : foundation::TimeZone::gmt();
    if (!now || !zone) {
        std::cerr << "bad time or zone\n";
        return 2;
    }
    const auto world = widgethost::SimulatedWorld{
        .containers = std::filesystem::absolute(argv[1]),
        .clock = widgethost::SimulatedWorld::fixedAt(*now),
        .zone = *zone,
    }.install();

    const auto start = std::chrono::steady_clock::now();
    const widgethost::WidgetBundle bundle = wotd::WidgetBundle_new{}.body();
    const ui::DeviceProfile profile = ui::DeviceProfile::defaultProfile();
    int pictures = 0, failures = 0;
    for (const widgethost::AnyWidget& widget : bundle.widgets) {
        for (widgethost::WidgetFamily family : widget.supportedFamilies()) {
            const auto file = out / (widget.kind() + "-" + std::string(widgethost::name(family)) + ".png");
            if (refresh(widget, family, profile, file)) {
                ++pictures;
            } else {
                ++failures;
                std::cerr << "failed: " << file.filename().string() << '\n';
            }
        }
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    std::cout << pictures << " pictures, " << failures << " failed, " << elapsed.count() << " ms\n";
    return failures == 0 ? 0 : 1;
}
