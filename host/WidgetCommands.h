#pragma once

#include "host/Command.h"
#include "host/CommandContext.h"
#include "platform/ui/Layout.h"
#include "platform/widgethost/AnyWidget.h"

namespace host {

// `widgets`: the catalogue as JSON (kind, gallery name and description, families), from the widgets'
// listing: no bundle is built.
int execute(const ListWidgets& command, CommandContext& context);

// `devices`: every device profile (the first is the default) with its screen and widget sizes in points.
int execute(const ListDevices& command, CommandContext& context);

// `placeholder|snapshot|timeline`: the widget's answer as JSON, one answer per family it supports when no
// family is given. The providers see the widget sizes of the world's device.
int execute(const AnswerRequest& command, CommandContext& context);

// `render`: draws the first entry of the answer. Throws UsageError when the widget gives no entry to draw,
// std::runtime_error when an asset the picture needs cannot be loaded (AssetProblem.h) or a file cannot be
// written. The picture and the tree are written all or nothing (StagedFiles); prints the output path.
int execute(const RenderWidget& command, CommandContext& context);

// `tap`: prints the URL a tap at that point (in points) opens on the timeline's first entry, or "none".
int execute(const TapWidget& command, CommandContext& context);

// `inspect`: the texts, links and accessibility labels of the timeline's first entry as laid out, as JSON
// (ui::inspection) with the kind and family.
int execute(const InspectWidget& command, CommandContext& context);

// The timeline's first entry of `kind` in `family` laid out as `tap` and `inspect` see it, in the world
// in effect (no asset check: nothing is drawn). Throws std::runtime_error when there is no entry.
ui::LayoutNode layOutTimeline(const widgethost::AnyWidget& widget, widgethost::WidgetFamily family,
                              ui::ColorScheme scheme);

// `demo`: renders every widget in every family for placeholder, snapshot and timeline in light and dark
// into the output folder and writes index.html, a gallery whose link areas show the deep link they open.
// The root in effect (worldFor: DIR/containers, a fixed time in UTC unless --now/--tz say otherwise) is
// seeded when it holds no shared data yet (hasSharedData) or when `reseed`; otherwise its data is used as
// it is, and the demo says so, with the day it was seeded for when that is not the simulated day. A
// picture that fails is listed with its error in the gallery and on the error stream (each distinct error
// once); the result is then 1.
int execute(const RunDemo& command, CommandContext& context);

}  // namespace host
