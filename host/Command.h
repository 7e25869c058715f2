#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/widgethost/PictureLook.h"
#include "platform/widgethost/WidgetAnswer.h"
#include "platform/widgethost/WidgetFamily.h"

namespace host {

// One command of the command line with its own arguments, checked (host/CommandLine.h). Plain values;
// each is run by an `execute` overload next to the code it runs (WidgetCommands.h, RunLoop.h,
// AppCommands.h, ObjectCommands.h).

// `widgets`: the catalogue as JSON.
struct ListWidgets {};
// `devices`: the device profiles with their widget sizes.
struct ListDevices {};
// `placeholder|snapshot|timeline KIND [--family F]`.
struct AnswerRequest {
    widgethost::RequestKind request = widgethost::RequestKind::timeline;
    std::string kind;
    std::optional<widgethost::WidgetFamily> family;  // absent: every family the widget supports
};
// `render KIND --family F ... -o FILE [--tree FILE.json]`.
struct RenderWidget {
    std::string kind;
    widgethost::WidgetFamily family = widgethost::WidgetFamily::systemSmall;
    widgethost::RequestKind request = widgethost::RequestKind::timeline;
    ui::ColorScheme appearance = ui::ColorScheme::light;
    double scale = 3;
    std::filesystem::path output;  // .png, .svg or .pdf
    std::optional<std::filesystem::path> tree;
    widgethost::PictureLook look = widgethost::PictureLook::device;  // --raw: raw
};
// `tap KIND --family F --at X,Y`.
struct TapWidget {
    std::string kind;
    widgethost::WidgetFamily family = widgethost::WidgetFamily::systemSmall;
    ui::Point at;
};
// `inspect KIND --family F`.
struct InspectWidget {
    std::string kind;
    widgethost::WidgetFamily family = widgethost::WidgetFamily::systemSmall;
};
// `serve [--port N] [--host ADDRESS] ...`.
struct ServeStudio {
    int port = 8080;  // 0: a free one
    std::string address = "127.0.0.1";
    std::optional<std::filesystem::path> extension;
    double memoryCapMB = 30;
    double timeoutSeconds = 30;
    double spanHours = 24;
};
// `run --out DIR ...`.
struct RunHost {
    std::filesystem::path out;
    std::optional<std::string> until;  // read in the world's zone when the command runs
    double speed = 1;                  // infinity: `max`
    std::optional<std::filesystem::path> extension;
    double memoryCapMB = 30;
    double timeoutSeconds = 30;
    double scale = 2;
    widgethost::PictureLook look = widgethost::PictureLook::device;  // --raw: raw
    bool frames = false;  // --frames: also keep every picture drawn
};
// `demo [--out DIR] [--force] [--span H] [--step M]`.
struct RunDemo {
    std::filesystem::path out = "demo-out";
    bool reseed = false;  // --force: seed the sample data again over what is there
    widgethost::PictureLook look = widgethost::PictureLook::device;  // --raw: raw
    double spanHours = 24;   // the filmstrips' simulated span from the start
    double stepMinutes = 60;  // between two of their frames
};
// `app seed [--force]`.
struct SeedSample {
    bool replace = false;
};
// `app put CLASS JSON [--update]`.
struct PutObject {
    std::string className;
    std::string json;
    bool update = false;
};
// `app get CLASS [KEY]`.
struct GetObjects {
    std::string className;
    std::optional<std::string> key;
};
// `app delete CLASS KEY`.
struct DeleteObject {
    std::string className;
    std::string key;
};
// `app pref set KEY (--string S | --data-file F | --bool true|false)`: exactly one value.
struct SetPreference {
    std::string key;
    std::optional<std::string> text;
    std::optional<std::filesystem::path> dataFile;
    std::optional<bool> flag;
};
// `app pref get KEY`, `app pref list`, `app pref delete KEY`.
struct GetPreference {
    std::string key;
};
struct ListPreferences {};
struct DeletePreference {
    std::string key;
};
// `app image add URL FILE`, `app image list`, `app image remove URL|NAME`.
struct AddImage {
    std::string url;
    std::filesystem::path file;
};
struct ListImages {};
struct RemoveImage {
    std::string urlOrName;
};

using Command =
    std::variant<ListWidgets, ListDevices, AnswerRequest, RenderWidget, TapWidget, InspectWidget, ServeStudio,
                 RunHost, RunDemo,
                 SeedSample, PutObject, GetObjects, DeleteObject, SetPreference, GetPreference,
                 ListPreferences, DeletePreference, AddImage, ListImages, RemoveImage>;

}  // namespace host
