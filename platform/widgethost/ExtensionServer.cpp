#include "platform/widgethost/ExtensionServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/foundation/ISO8601.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/WriteAll.h"
#include "platform/ui/AssetProblem.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Painter.h"
#include "platform/widgethost/OSVersion.h"
#include "platform/widgethost/SimulatedWorld.h"
#include "platform/widgethost/WidgetCenter.h"

namespace widgethost {

namespace {

using nlohmann::json;

// A request that cannot be served; `code` is one of the protocol's error codes.
struct RequestError {
    std::string code;
    std::string message;
};

[[noreturn]] void fail(std::string code, std::string message) {
    throw RequestError{std::move(code), std::move(message)};
}

std::optional<std::string> optionalString(const json& request, const char* field) {
    const auto it = request.find(field);
    if (it == request.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) fail("badRequest", std::string("\"") + field + "\" must be a string");
    return it->get<std::string>();
}

std::string requiredString(const json& request, const char* field) {
    auto value = optionalString(request, field);
    if (!value) fail("badRequest", std::string("missing \"") + field + "\"");
    return *value;
}

double optionalNumber(const json& request, const char* field, double fallback) {
    const auto it = request.find(field);
    if (it == request.end() || it->is_null()) return fallback;
    if (!it->is_number()) fail("badRequest", std::string("\"") + field + "\" must be a number");
    return it->get<double>();
}

std::optional<RequestKind> parseRequestKind(std::string_view text) {
    if (text == "placeholder") return RequestKind::placeholder;
    if (text == "snapshot") return RequestKind::snapshot;
    if (text == "timeline") return RequestKind::timeline;
    return std::nullopt;
}

json rectJSON(const ui::Rect& rect) {
    return {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

json reloadsJSON(const std::vector<ReloadRequest>& reloads) {
    json list = json::array();
    for (const ReloadRequest& reload : reloads) {
        if (reload.kind)
            list.push_back({{"kind", *reload.kind}});
        else
            list.push_back({{"all", true}});
    }
    return list;
}

}  // namespace

struct ExtensionServer::Session {
    const WidgetBundle& bundle;
    // What a request runs in for every setting it leaves out: the process's world when the server
    // started, except that a request without a time runs on the real clock.
    SimulatedWorld defaults = [] {
        SimulatedWorld world = SimulatedWorld::current();
        world.clock = {};
        return world;
    }();
    std::map<std::tuple<std::string, WidgetFamily, RequestKind>, WidgetAnswer> lastAnswers;

    explicit Session(const WidgetBundle& b) : bundle(b) {}

    // The world a request describes, over the defaults.
    SimulatedWorld requestWorld(const json& request) const {
        using Field = SimulatedWorld::InvalidSetting::Field;
        try {
            return defaults.applying({
                .containers = optionalString(request, "containers"),
                .now = optionalString(request, "now"),
                .timeZone = optionalString(request, "timeZone"),
                .locale = optionalString(request, "locale"),
                .os = optionalString(request, "os"),
                .device = optionalString(request, "device"),
            });
        } catch (const SimulatedWorld::InvalidSetting& invalid) {
            switch (invalid.field) {
                case Field::now:
                    fail("badRequest", "\"now\" is not an ISO 8601 time: " + invalid.value);
                case Field::timeZone:
                    fail("badRequest", "unknown time zone: " + invalid.value);
                case Field::locale:
                    fail("badRequest", "no locale data for: " + invalid.value);
                case Field::os:
                    fail("badRequest", "\"os\" is not a version: " + invalid.value);
                case Field::device:
                    fail("badRequest", "unknown device: " + invalid.value);
            }
            throw;
        }
    }

    const AnyWidget& widget(const json& request, WidgetFamily& family) {
        const std::string kind = requiredString(request, "kind");
        const std::string familyName = requiredString(request, "family");
        const AnyWidget* found = bundle.widget(kind);
        if (!found) fail("unknownKind", "unknown widget kind: " + kind);
        const auto parsed = parseWidgetFamily(familyName);
        if (!parsed) fail("badRequest", "unknown family: " + familyName);
        if (!found->supports(*parsed)) fail("unsupportedFamily", kind + " does not support " + familyName);
        family = *parsed;
        return *found;
    }

    WidgetAnswer ask(const AnyWidget& widget, RequestKind request, WidgetFamily family) {
        TimelineProviderContext context;
        context.family = family;
        context.displaySize = SimulatedWorld::current().device.widgetSize(std::string(name(family))).value_or(ui::Size{});
        context.isPreview = request != RequestKind::timeline;
        WidgetAnswer answer;
        switch (request) {
            case RequestKind::placeholder:
                answer = widget.placeholder(context);
                break;
            case RequestKind::snapshot:
                answer = widget.snapshot(*widget.makeIntent(), context);
                break;
            case RequestKind::timeline:
                answer = widget.timeline(*widget.makeIntent(), context);
                break;
        }
        lastAnswers.insert_or_assign({widget.kind(), family, request}, answer);
        return answer;
    }

    json list() const {
        json widgets = json::array();
        for (const AnyWidget& widget : bundle.widgets) widgets.push_back(toJSON(widget));
        return {{"widgets", std::move(widgets)}};
    }

    json request(const json& request, RequestKind kind) {
        WidgetFamily family{};
        const AnyWidget& w = widget(request, family);
        json result = toJSON(ask(w, kind, family));
        result["reloads"] = reloadsJSON(WidgetCenter::shared().takeRequests());
        return result;
    }

    json render(const json& request) {
        WidgetFamily family{};
        const AnyWidget& w = widget(request, family);
        const std::string requestName = optionalString(request, "request").value_or("timeline");
        const auto kind = parseRequestKind(requestName);
        if (!kind) fail("badRequest", "unknown request kind: " + requestName);
        const double index = optionalNumber(request, "index", 0);
        const std::string appearance = optionalString(request, "appearance").value_or("light");
        if (appearance != "light" && appearance != "dark")
            fail("badRequest", "\"appearance\" must be light or dark, not " + appearance);
        const double scale = optionalNumber(request, "scale", 2);
        if (!(scale >= 0.5 && scale <= 8)) fail("badRequest", "\"scale\" must be from 0.5 to 8");
        const std::string output = requiredString(request, "output");
        ui::RenderOptions options;
        options.scale = scale;
        if (output.ends_with(".png"))
            options.format = ui::OutputFormat::png;
        else if (output.ends_with(".svg"))
            options.format = ui::OutputFormat::svg;
        else if (output.ends_with(".pdf"))
            options.format = ui::OutputFormat::pdf;
        else
            fail("badRequest", "\"output\" must end in .png, .svg or .pdf: " + output);

        const auto cached = lastAnswers.find({w.kind(), family, *kind});
        const WidgetAnswer answer = cached != lastAnswers.end() ? cached->second : ask(w, *kind, family);
        if (!answer.answered())
            fail("noEntry",
                 "the widget gave no " + requestName + " answer (" + std::string(name(answer.status)) + ")");
        if (!(index >= 0 && index < static_cast<double>(answer.entries.size())) ||
            index != static_cast<double>(static_cast<std::size_t>(index)))
            fail("noEntry",
                 "no entry at index " + json(index).dump() + " of " + std::to_string(answer.entries.size()));
        const AnyEntry& entry = answer.entries[static_cast<std::size_t>(index)];

        ui::Environment host;
        host.family = std::string(name(family));
        host.size = SimulatedWorld::current().device.widgetSize(host.family).value_or(host.size);
        host.colorScheme = appearance == "dark" ? ui::ColorScheme::dark : ui::ColorScheme::light;
        host.scale = scale;
        host.locale = foundation::Locale::current().identifier();
        const OSVersion os = OSVersion::current();
        host.osVersion = ui::OSVersion{os.majorVersion, os.minorVersion, os.patchVersion};
        const auto element = w.render(entry, host);
        if (!element) fail("renderFailed", "the widget could not draw its entry");
        const ui::LayoutNode root = ui::layoutWidget(*element, w.environment(host));
        if (const auto problem = ui::findAssetProblem(root, host.locale))
            fail("renderFailed", problem->message());
        if (!ui::writeFile(output, root, options)) fail("renderFailed", "cannot write " + output);

        json links = json::array();
        for (const ui::LinkArea& area : ui::linkAreas(root))
            links.push_back({{"rect", rectJSON(area.frame)}, {"url", area.url}});
        const auto whole = ui::widgetURL(root);
        return {
            {"file", output},
            {"size", {{"width", root.frame.width}, {"height", root.frame.height}}},
            {"entry", entry.json()},
            {"widgetURL", whole ? json(*whole) : json(nullptr)},
            {"links", std::move(links)},
            {"reloads", reloadsJSON(WidgetCenter::shared().takeRequests())},
        };
    }

    json dispatch(const json& request) {
        const std::string method = requiredString(request, "method");
        if (method == "list") return list();
        const auto kind = parseRequestKind(method);
        if (!kind && method != "render") fail("unknownMethod", "unknown method: " + method);
        const auto installed = requestWorld(request).install();
        WidgetCenter::shared().clearRequests();
        if (kind) return this->request(request, *kind);
        return render(request);
    }
};

ExtensionServer::ExtensionServer(const WidgetBundle& bundle) : session_(std::make_shared<Session>(bundle)) {}

std::string ExtensionServer::answer(const std::string& line) {
    json id = nullptr;
    json answer;
    try {
        const json request = json::parse(line);
        if (!request.is_object()) fail("parseError", "a request must be a JSON object");
        if (const auto it = request.find("id"); it != request.end()) id = *it;
        answer = {{"id", id}, {"ok", true}, {"result", session_->dispatch(request)}};
    } catch (const RequestError& error) {
        answer = {{"id", id}, {"ok", false}, {"error", {{"code", error.code}, {"message", error.message}}}};
    } catch (const json::parse_error& error) {
        answer = {{"id", nullptr},
                  {"ok", false},
                  {"error", {{"code", "parseError"}, {"message", std::string("not JSON: ") + error.what()}}}};
    } catch (const std::exception& error) {
        answer = {{"id", id}, {"ok", false}, {"error", {{"code", "internal"}, {"message", error.what()}}}};
    }
    // Replaces invalid UTF-8 (from a path or message) rather than throwing while answering.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

void serveExtension(const WidgetBundle& bundle, std::istream& in, std::ostream& out) {
    ExtensionServer server(bundle);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        out << server.answer(line) << '\n' << std::flush;
        if (!out) return;
    }
}

namespace {

// Owns a file descriptor.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

void serveStandardStreams(const WidgetBundle& bundle, const std::vector<std::string>&) {
    std::cout.flush();
    std::fflush(stdout);
    const FileDescriptor protocol(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3));
    if (protocol.get() < 0) {
        serveExtension(bundle, std::cin, std::cout);
        return;
    }
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    ExtensionServer server(bundle);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (!foundation::writeAll(protocol.get(), server.answer(line) + '\n')) return;
    }
}

}  // namespace widgethost
