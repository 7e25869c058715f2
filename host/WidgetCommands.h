#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/widgethost/WidgetBundle.h"

namespace host {

// `widgets`: the catalogue as JSON (kind, gallery name and description, families).
int listWidgets(const widgethost::WidgetBundle& bundle, std::ostream& out);

// `placeholder|snapshot|timeline KIND [--family F]`: the widget's answer as JSON, one answer per
// family it supports when no family is given. `request` is the command name; `device` names the
// device profile whose widget sizes the providers see (empty: the default profile).
// Throws UsageError for an unknown kind or family, or a family the widget does not support.
int answerRequest(const widgethost::WidgetBundle& bundle, const std::string& request,
                  const std::vector<std::string>& arguments, const std::string& device, std::ostream& out);

// `render KIND --family F [--request placeholder|snapshot|timeline] [--appearance light|dark] [--scale N]
// -o FILE.png|.svg|.pdf [--tree FILE.json]`: draws the first entry of the answer (default request:
// timeline). `tap KIND --family F --at X,Y`: prints the URL a tap at that point (in points) opens, or
// "none". Throws UsageError for bad arguments or when the widget gives no entry to draw.
int renderWidget(const widgethost::WidgetBundle& bundle, const std::vector<std::string>& arguments,
                 const std::string& device, std::ostream& out);
int tapWidget(const widgethost::WidgetBundle& bundle, const std::vector<std::string>& arguments,
              const std::string& device, std::ostream& out);

// `demo [--out DIR]`: seeds a sample container under DIR/containers unless --containers is given or the
// root already holds shared data (hasSharedData), renders every widget in every family for placeholder,
// snapshot and timeline in light and dark into DIR (default demo-out), and writes DIR/index.html, a gallery
// whose link areas show the deep link they open. Without --now the time is fixed at 2026-03-02T09:00:00Z and
// without --tz the zone is UTC, so runs are reproducible. A picture that fails is listed with its error.
// `given` names the global options of the command line, which the demo leaves as they are.
struct DemoGivenOptions {
    bool containers = false;  // --containers
    bool now = false;         // --now
    bool timeZone = false;    // --tz
};
int runDemo(const widgethost::WidgetBundle& bundle, const std::vector<std::string>& arguments,
            const DemoGivenOptions& given, const std::string& device, std::ostream& out);

// The container root the demo uses without --containers: DIR/containers, made absolute, for the demo's
// arguments (`--out DIR`, default demo-out). Throws UsageError for arguments the demo does not take.
std::filesystem::path demoContainerRoot(const std::vector<std::string>& arguments);

}  // namespace host
