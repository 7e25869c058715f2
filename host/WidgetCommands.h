#pragma once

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

}  // namespace host
