#include "platform/widgethost/ExtensionServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <streambuf>
#include <string>
#include <system_error>
#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/foundation/ISO8601.h"
#include "platform/foundation/JSONReader.h"
#include "platform/foundation/OrderedJSON.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/WriteAll.h"
#include "platform/ui/AssetProblem.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Painter.h"
#include "platform/widgethost/OSVersion.h"
#include "platform/widgethost/PictureLook.h"
#include "platform/widgethost/SimulatedWorld.h"
#include "platform/widgethost/WidgetCenter.h"

namespace widgethost {

namespace {

using nlohmann::json;
// Answers keep their members in the order they are written.
using Answer = nlohmann::ordered_json;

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

// Where a render request may write: a path without NUL (the system would read it only up to the NUL, so
// "a\0.png" would overwrite "a"), ending in the suffix of a format, in a folder that exists, and not an
// existing directory, FIFO or device. Fails with badRequest otherwise.
ui::OutputFormat outputFormat(const std::string& output) {
    if (output.find('\0') != std::string::npos) fail("badRequest", "\"output\" contains a NUL character");
    const std::filesystem::path path(output);
    const std::string suffix = path.extension().string();
    ui::OutputFormat format{};
    if (suffix == ".png")
        format = ui::OutputFormat::png;
    else if (suffix == ".svg")
        format = ui::OutputFormat::svg;
    else if (suffix == ".pdf")
        format = ui::OutputFormat::pdf;
    else
        fail("badRequest", "\"output\" must end in .png, .svg or .pdf: " + output);
    std::error_code ec;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, ec))
        fail("badRequest", "\"output\" is in a folder that does not exist: " + output);
    // Writing to a FIFO would wait for a reader for ever.
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        fail("badRequest", "\"output\" exists and is not a regular file: " + output);
    return format;
}

std::optional<RequestKind> parseRequestKind(std::string_view text) {
    if (text == "placeholder") return RequestKind::placeholder;
    if (text == "snapshot") return RequestKind::snapshot;
    if (text == "timeline") return RequestKind::timeline;
    return std::nullopt;
}

// "seed": a whole number, or its decimal text (JSON numbers past 2^53 do not survive every parser).
std::optional<std::string> optionalSeed(const json& request) {
    const auto it = request.find("seed");
    if (it == request.end() || it->is_null()) return std::nullopt;
    if (it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
    if (it->is_string()) return it->get<std::string>();
    fail("badRequest", "\"seed\" must be a whole number from 0 to 2^64-1, or its decimal text");
}

Answer rectJSON(const ui::Rect& rect) {
    return {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

Answer reloadsJSON(const std::vector<ReloadRequest>& reloads) {
    Answer list = Answer::array();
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
                .seed = optionalSeed(request),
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
                case Field::seed:
                    fail("badRequest", "\"seed\" is not a whole number from 0 to 2^64-1: " + invalid.value);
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
        const auto seeded = SimulatedWorld::current().forRequest(requestKey(widget.kind(), family, request)).install();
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

    Answer list() const {
        Answer widgets = Answer::array();
        for (const AnyWidget& widget : bundle.widgets) widgets.push_back(toJSON(widget));
        return {{"widgets", std::move(widgets)}};
    }

    Answer request(const json& request, RequestKind kind) {
        WidgetFamily family{};
        const AnyWidget& w = widget(request, family);
        Answer result = toJSON(ask(w, kind, family));
        result["reloads"] = reloadsJSON(WidgetCenter::shared().takeRequests());
        return result;
    }

    Answer render(const json& request) {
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
        const std::string lookName = optionalString(request, "look").value_or("raw");
        const auto look = parsePictureLook(lookName);
        if (!look) fail("badRequest", "\"look\" must be device or raw, not " + lookName);
        const ui::DeviceProfile device = SimulatedWorld::current().device;
        ui::RenderOptions options;
        options.scale = scale;
        options.format = outputFormat(output);
        applyPictureLook(options, family, device, *look);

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
        host.size = device.widgetSize(host.family).value_or(host.size);
        host.colorScheme = appearance == "dark" ? ui::ColorScheme::dark : ui::ColorScheme::light;
        host.scale = scale;
        host.locale = foundation::Locale::current().identifier();
        const OSVersion os = OSVersion::current();
        host.osVersion = ui::OSVersion{os.majorVersion, os.minorVersion, os.patchVersion};
        const auto element = w.render(entry, host);
        if (!element) fail("renderFailed", "the widget could not draw its entry");
        const ui::LayoutNode root =
            ui::layoutWidget(framedForPicture(*element, family, host.size, *look, bundle.lockScreenBackdrop),
                             w.environment(host));
        if (const auto problem = ui::findAssetProblem(root, host.locale))
            fail("renderFailed", problem->message());
        if (!ui::writeFile(output, root, options)) fail("renderFailed", "cannot write " + output);

        Answer links = Answer::array();
        for (const ui::LinkArea& area : ui::linkAreas(root))
            links.push_back({{"rect", rectJSON(area.frame)}, {"url", area.url}});
        const auto whole = ui::widgetURL(root);
        return {
            {"file", output},
            {"size", {{"width", root.frame.width}, {"height", root.frame.height}}},
            {"entry", entry.json()},
            {"widgetURL", whole ? Answer(*whole) : Answer(nullptr)},
            {"links", std::move(links)},
            {"reloads", reloadsJSON(WidgetCenter::shared().takeRequests())},
        };
    }

    Answer dispatch(const json& request) {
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

namespace {

std::string dumpAnswer(const Answer& answer) {
    // Replaces invalid UTF-8 (from a path or message) rather than throwing while answering.
    return answer.dump(-1, ' ', false, Answer::error_handler_t::replace);
}

std::string errorAnswer(const json& id, const std::string& code, const std::string& message) {
    return dumpAnswer({{"id", foundation::orderedCopy(id)}, {"ok", false}, {"error", {{"code", code}, {"message", message}}}});
}

}  // namespace

std::string ExtensionServer::answer(const std::string& line) {
    json id = nullptr;
    try {
        std::string problem;
        const auto request = foundation::JSONReader{.maxBytes = maxLineBytes}.read(line, problem);
        if (!request) fail("parseError", "not JSON: " + problem);
        if (!request->is_object()) fail("parseError", "a request must be a JSON object");
        if (const auto it = request->find("id"); it != request->end()) {
            // Anything else could be nested, and is echoed in every answer.
            if (!it->is_string() && !it->is_number() && !it->is_null())
                fail("badRequest", "\"id\" must be a string, a number or null");
            id = *it;
        }
        return dumpAnswer({{"id", foundation::orderedCopy(id)}, {"ok", true}, {"result", session_->dispatch(*request)}});
    } catch (const RequestError& error) {
        return errorAnswer(id, error.code, error.message);
    } catch (const std::exception& error) {
        return errorAnswer(id, "internal", error.what());
    }
}

namespace {

enum class LineRead { line, tooLong, end };

// The next line of `in` into `line`, without its "\n" or a "\r" before it. A line longer than maxBytes is
// read to its end but only its first maxBytes are kept (tooLong), so no line makes the reader hold more.
LineRead readLine(std::istream& in, std::string& line, std::size_t maxBytes) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    bool any = false, dropped = false;
    for (int c; (c = buffer->sbumpc()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\n') break;
        // One byte over the limit is kept, for the "\r" that may end a line of exactly maxBytes.
        if (line.size() <= maxBytes)
            line.push_back(static_cast<char>(c));
        else
            dropped = true;
    }
    if (!any) return LineRead::end;
    if (!dropped && !line.empty() && line.back() == '\r') line.pop_back();
    if (dropped || line.size() > maxBytes) {
        line.resize(maxBytes);
        return LineRead::tooLong;
    }
    return LineRead::line;
}

// Answers every request line of `in` through `write` (false: the reader went away) until the end of `in`.
template <class Write>
void serveLines(ExtensionServer& server, std::istream& in, Write write) {
    std::string line;
    for (LineRead got; (got = readLine(in, line, ExtensionServer::maxLineBytes)) != LineRead::end;) {
        std::string answer;
        if (got == LineRead::tooLong) {
            answer = errorAnswer(nullptr, "parseError",
                                 "the line is longer than " + std::to_string(ExtensionServer::maxLineBytes) +
                                     " bytes");
        } else if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        } else {
            answer = server.answer(line);
        }
        if (!write(answer + '\n')) return;
    }
}

}  // namespace

void serveExtension(const WidgetBundle& bundle, std::istream& in, std::ostream& out) {
    ExtensionServer server(bundle);
    serveLines(server, in, [&](const std::string& answer) {
        out << answer << std::flush;
        return static_cast<bool>(out);
    });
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

// Reads a file descriptor in large blocks, so that scanning a long line byte by byte stays cheap
// (std::cin, kept in step with C's stdio, hands out one byte per call).
class FileDescriptorInput : public std::streambuf {
  public:
    explicit FileDescriptorInput(int fd) : fd_(fd) {}

  protected:
    int_type underflow() override {
        ssize_t got;
        do {
            got = ::read(fd_, buffer_, sizeof buffer_);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(buffer_[0]);
    }

  private:
    int fd_;
    char buffer_[65536];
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
    FileDescriptorInput input(STDIN_FILENO);
    std::istream in(&input);
    serveLines(server, in, [&](const std::string& answer) { return foundation::writeAll(protocol.get(), answer); });
}

}  // namespace widgethost
