#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "host/WidgetCatalogue.h"

namespace host {

// `widgets`: the catalogue as JSON (kind, gallery name and description, families).
int listWidgets(const WidgetCatalogue& catalogue, std::ostream& out);

// `placeholder|snapshot|timeline KIND [--family F]`: the widget's answer as JSON, one answer per
// family it supports when no family is given. `request` is the command name; the providers see the
// widget sizes of the world's device.
// Throws UsageError for an unknown kind or family, or a family the widget does not support, before the
// bundle is built.
int answerRequest(WidgetCatalogue& catalogue, const std::string& request,
                  const std::vector<std::string>& arguments, std::ostream& out);

// `render KIND --family F [--request placeholder|snapshot|timeline] [--appearance light|dark] [--scale N]
// -o FILE.png|.svg|.pdf [--tree FILE.json]`: draws the first entry of the answer (default request:
// timeline). `tap KIND --family F --at X,Y`: prints the URL a tap at that point (in points) opens, or
// "none". Throws UsageError for bad arguments (before the bundle is built) or when the widget gives no
// entry to draw, std::runtime_error when an asset the picture needs cannot be loaded (AssetProblem.h) or
// a file cannot be written. The picture and the tree are written all or nothing (StagedFiles).
int renderWidget(WidgetCatalogue& catalogue, const std::vector<std::string>& arguments, std::ostream& out);
int tapWidget(WidgetCatalogue& catalogue, const std::vector<std::string>& arguments, std::ostream& out);

// `demo [--out DIR]`: seeds a sample container under DIR/containers unless --containers is given or the
// root already holds shared data (hasSharedData), renders every widget in every family for placeholder,
// snapshot and timeline in light and dark into DIR (default demo-out), and writes DIR/index.html, a gallery
// whose link areas show the deep link they open. The world is installed by the caller (see worldFor: a fixed
// time in UTC unless --now/--tz say otherwise, so runs are reproducible). A picture that fails is listed
// with its error in the gallery and on `err` (each distinct error once); the result is then 1.
int runDemo(WidgetCatalogue& catalogue, const std::vector<std::string>& arguments, std::ostream& out,
            std::ostream& err);

// The container root the demo uses without --containers: DIR/containers, made absolute, for the demo's
// arguments (`--out DIR`, default demo-out). Throws UsageError for arguments the demo does not take.
std::filesystem::path demoContainerRoot(const std::vector<std::string>& arguments);

}  // namespace host
