/*
 * Serves a local web page over HTTP that shows each widget placement at a chosen simulated time,
 * drawn light and dark by the extension process, with its reload schedule, tap targets and layout
 * tree. Studio installs the routes: tile and reload requests go to the extension process one at a
 * time, while tap and tree requests lay the widget out in this process. Drawn PNGs are kept in
 * memory under increasing ids and fetched through /picture/<id>. A watcher thread follows file
 * changes through inotify and bumps a generation counter that /events streams to the page.
 * serveStudio blocks SIGINT and SIGTERM before starting any thread, binds, prints the URL and
 * serves until a stopper thread sees one of those signals.
 */
#include "host/Studio.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/ExtensionProcess.h"
#include "host/LightAndDark.h"
#include "host/Options.h"
#include "host/RunLoop.h"
#include "host/WidgetCommands.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Assets.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Inspection.h"
#include "platform/widgethost/SimulatedWorld.h"

namespace host {

namespace {

using nlohmann::json;
using foundation::Date;

// A missing or unreadable file yields an empty string, since the stream only fails and exceptions
// are not enabled on it.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A folder of its own under the system's temporary folder for the pictures the extension draws,
// removed with everything in it.
class PictureFolder {
  public:
    // mkdtemp replaces the trailing XXXXXX of the pattern in place and creates the folder, so the
    // pattern must be a writable buffer; that is why it is a std::string written through data().
    PictureFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "widget-host-serve-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("serve: cannot create a temporary folder");
        path_ = pattern;
    }
    // The error code swallows failures so the destructor never throws.
    ~PictureFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Not copyable, so exactly one object removes the folder.
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Owns an inotify descriptor.
class Inotify {
  public:
    // Non-blocking, so the reads in watch() return at once when no event is queued. On failure the
    // descriptor is -1, and callers check that through fd(). CLOEXEC keeps the descriptor from
    // being inherited across exec.
    Inotify() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~Inotify() {
        if (fd_ >= 0) ::close(fd_);
    }
    Inotify(const Inotify&) = delete;
    Inotify& operator=(const Inotify&) = delete;
    int fd() const { return fd_; }

    // Watches `folder` and every folder below it.
    void watchTree(const std::filesystem::path& folder) {
        std::error_code ec;
        // A missing path or a plain file adds no watch.
        if (!std::filesystem::is_directory(folder, ec)) return;
        add(folder);
        // An error while walking ends the walk quietly; the folders added so far stay watched.
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec)) add(it->path());
    }

    // Maps the watch descriptor carried by an event back to its folder. Null for a descriptor that
    // was never recorded here.
    const std::filesystem::path* folderOf(int watch) const {
        const auto it = folders_.find(watch);
        return it == folders_.end() ? nullptr : &it->second;
    }

  private:
    void add(const std::filesystem::path& folder) {
        constexpr std::uint32_t mask =
            IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
        // Adding an already watched folder returns its existing descriptor, so the map entry is
        // overwritten rather than duplicated. A failed add, such as at the system's watch limit,
        // leaves the folder unwatched.
        const int watch = ::inotify_add_watch(fd_, folder.c_str(), mask);
        if (watch >= 0) folders_[watch] = folder;
    }

    int fd_;
    std::map<int, std::filesystem::path> folders_;
};

// Shared by the HTTP server's worker threads and the watcher thread. Three mutexes guard its
// parts: the extension and world, the picture store, and the change state.
class Studio {
  public:
    Studio(const ServeStudio& command, const widgethost::SimulatedWorld& world, WidgetCatalogue& widgets)
        : widgets_(widgets), world_(world), extension_(extensionOptions(command)) {
        const auto clock = world.clock;
        // Without --now the scrubber starts at this hour.
        const double now = foundation::Clock::now().timeIntervalSince1970;
        // Without a fixed clock the time is floored to the hour, e.g. now = 1700003599.5 gives
        // floor(472223.2) × 3600 = 1700002800.
        start_ = clock.mode == foundation::Clock::Setting::Mode::fixed ? clock.value : std::floor(now / 3600) * 3600;
        // Hours become seconds, e.g. 24 gives 86400.
        span_ = command.spanHours * 3600;
        containers_ = foundation::AppGroups::root();
        assets_ = ui::Assets::shared().directory();
    }

    void route(httplib::Server& server) {
        const std::filesystem::path page = assets_ / "studio";
        // The page's files, read on every request so that an edit shows on the next load.
        const auto file = [page](httplib::Response& res, const std::string& name, const char* type) {
            std::error_code ec;
            // A page file that is not there gives a 404 naming the path it looked for.
            if (!std::filesystem::is_regular_file(page / name, ec)) {
                res.status = 404;
                res.set_content("not installed: " + (page / name).string() + "\n", "text/plain");
                return;
            }
            res.set_content(readFile(page / name), type);
        };
        server.Get("/", [file](const httplib::Request&, httplib::Response& res) {
            file(res, "index.html", "text/html; charset=utf-8");
        });
        // The pattern accepts only studio.js and studio.css. matches[1] is the whole file name,
        // and the content type follows its suffix.
        server.Get(R"(/(studio\.(js|css)))", [file](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            file(res, name, name.ends_with(".js") ? "text/javascript; charset=utf-8" : "text/css; charset=utf-8");
        });
        server.Get("/api/setup", [this](const httplib::Request&, httplib::Response& res) { reply(res, setup()); });
        server.Get("/api/tile", [this](const httplib::Request& req, httplib::Response& res) {
            // Without t, the tile is drawn at start_.
            reply(res, tile(req.get_param_value("kind"), req.get_param_value("family"), instant(req)));
        });
        server.Get("/api/reloads", [this](const httplib::Request& req, httplib::Response& res) {
            reply(res, reloads(req.get_param_value("kind"), req.get_param_value("family")));
        });
        server.Get("/api/tap", [this](const httplib::Request& req, httplib::Response& res) {
            reply(res, laidOut(req, [&](const ui::LayoutNode& root) {
                      // Coordinates are parsed with number(), so a missing or malformed x or y
                      // counts as 0.
                      const ui::Point at{number(req, "x"), number(req, "y")};
                      const auto url = ui::urlAt(root, at);
                      // url is null when nothing at that point carries a link.
                      return json{{"url", url ? json(*url) : json(nullptr)}};
                  }));
        });
        server.Get("/api/tree", [this](const httplib::Request& req, httplib::Response& res) {
            reply(res, laidOut(req, [](const ui::LayoutNode& root) { return json(ui::toJson(root)); }));
        });
        server.Get(R"(/picture/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(picturesMutex_);
            // Ids only grow, so an id never names other bytes later; that is what allows an hour
            // of caching.
            const auto it = pictures_.find(std::stoi(req.matches[1]));
            if (it == pictures_.end()) {
                res.status = 404;
                return;
            }
            res.set_header("Cache-Control", "max-age=3600");
            res.set_content(it->second, "image/png");
        });
        server.Get("/events", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Cache-Control", "no-cache");
            res.set_chunked_content_provider(
                "text/event-stream", [this, seen = -1](std::size_t, httplib::DataSink& sink) mutable {
                    std::unique_lock lock(changeMutex_);
                    std::string message;
                    if (seen < 0) {
                        message = "retry: 1000\n\n";
                    } else {
                        // Waits up to 10 seconds for a new generation or for stop().
                        changed_.wait_for(lock, std::chrono::seconds(10),
                                          [&] { return generation_ != seen || stopping_; });
                        // Returning false ends the stream, so open pages do not hold the server
                        // from stopping.
                        if (stopping_) return false;
                        // A timeout sends an SSE comment line, which keeps the connection alive
                        // without triggering an event.
                        message = generation_ != seen ? "event: change\ndata: " +
                                                            json{{"generation", generation_}, {"file", lastChange_}}.dump() +
                                                            "\n\n"
                                                      : ": still here\n\n";
                    }
                    // Taken only after the first message, so changes made before a page connected
                    // are not replayed to it.
                    seen = generation_;
                    // The lock is released before writing, so a slow client never holds back the
                    // watcher or other streams.
                    lock.unlock();
                    // A failed write, for example after the client has gone, returns false and
                    // ends this stream.
                    return sink.write(message.data(), message.size());
                });
        });
    }

    // Watches the container root and the asset folder until stop(); runs on a thread of its own.
    void watch() {
        Inotify inotify;
        // Without inotify the page simply gets no change events.
        if (inotify.fd() < 0) return;
        if (containers_) inotify.watchTree(*containers_);
        inotify.watchTree(assets_);
        // Aligned for inotify_event so the records can be read in place; 16 KiB holds many records
        // per read.
        alignas(inotify_event) char buffer[16384];
        while (!stopping()) {
            pollfd poll{inotify.fd(), POLLIN, 0};
            // The 200 ms timeout makes the loop look at stopping() at least five times a second.
            if (::poll(&poll, 1, 200) <= 0) continue;
            std::string changed;
            // A write is usually several events: they are gathered for a moment and announced once.
            for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(80);
                 std::chrono::steady_clock::now() < until;) {
                const ssize_t got = ::read(inotify.fd(), buffer, sizeof buffer);
                // With the non-blocking descriptor, an empty queue returns -1; a short sleep
                // avoids spinning for the rest of the 80 ms window.
                if (got <= 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    continue;
                }
                for (ssize_t at = 0; at < got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    // Each record is a fixed header followed by len bytes of padded name, so the
                    // offset advances by both.
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                    // len 0 marks an event about the watched folder itself.
                    const std::string name = event->len ? event->name : "";
                    const auto* folder = inotify.folderOf(event->wd);
                    // Events from descriptors not recorded in the map are skipped.
                    if (!folder) continue;
                    // A newly created subfolder is watched at once, and its existing subfolders
                    // with it, so files written into it are reported.
                    if ((event->mask & IN_CREATE) && (event->mask & IN_ISDIR)) inotify.watchTree(*folder / name);
                    // Readers touch the shared-memory index of a database; that is no change of its data.
                    if (name.ends_with("-shm")) continue;
                    // Only the last path in the window is announced.
                    changed = (*folder / name).string();
                }
            }
            // A window holding only -shm events or unknown watches announces nothing.
            if (changed.empty()) continue;
            {
                std::lock_guard lock(changeMutex_);
                // The change is published under the lock, and waiters are woken after it is
                // released.
                ++generation_;
                lastChange_ = changed;
            }
            changed_.notify_all();
        }
    }

    // Sets the flag under the same lock as the /events predicate, so a waiting stream cannot miss
    // the wake-up. The watcher sees the flag within one poll timeout.
    void stop() {
        {
            std::lock_guard lock(changeMutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }

  private:
    static ExtensionOptions extensionOptions(const ServeStudio& command) {
        ExtensionOptions options;
        // Without --extension, the path from defaultExtension() is used.
        options.executable = command.extension.value_or(defaultExtension());
        // Megabytes become bytes, e.g. 512 gives 536870912.
        options.memoryCapBytes = static_cast<std::uint64_t>(command.memoryCapMB * 1024 * 1024);
        options.timeoutSeconds = command.timeoutSeconds;
        return options;
    }

    bool stopping() {
        std::lock_guard lock(changeMutex_);
        return stopping_;
    }

    static void reply(httplib::Response& res, const json& body) {
        res.set_header("Cache-Control", "no-store");
        // The replace handler turns invalid UTF-8, for example in an extension's message, into
        // U+FFFD instead of throwing during dump.
        res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
    }

    static double number(const httplib::Request& req, const char* name) {
        try {
            // A missing parameter or text that stod cannot parse gives 0. A leading number with
            // trailing text, such as "12abc", gives 12.
            return std::stod(req.get_param_value(name));
        } catch (const std::exception&) {
            return 0;
        }
    }

    Date instant(const httplib::Request& req) const {
        // t is seconds since 1970.
        return req.has_param("t") ? Date{number(req, "t")} : Date{start_};
    }

    json setup() const {
        // One row for each widget and each family it lists, in listing order.
        json rows = json::array();
        for (const wotd::WidgetListing& widget : widgets_.listing())
            for (widgethost::WidgetFamily family : widget.gallery.families)
                rows.push_back({{"kind", widget.kind}, {"family", std::string(widgethost::name(family))}});
        return {{"start", start_},
                {"span", span_},
                {"zone", world_.zone.identifier()},
                {"device", world_.device.name},
                {"rows", std::move(rows)}};
    }

    // What the extension is told about the world with every request.
    json environment(json request, Date at) const {
        // The instant is always sent in GMT; the zone travels separately.
        request["now"] = foundation::formatISO8601(at, foundation::TimeZone::gmt());
        request["timeZone"] = world_.zone.identifier();
        request["locale"] = world_.locale.identifier();
        request["os"] = world_.os.toString();
        request["device"] = world_.device.name;
        // Made absolute so the extension finds the containers whatever its working folder.
        if (world_.containers) request["containers"] = std::filesystem::absolute(*world_.containers).string();
        if (world_.seed) request["seed"] = std::to_string(*world_.seed);
        return request;
    }

    // The result of one extension request, or the reason there is none (as one line).
    std::optional<json> call(const json& request, std::string& failure) {
        // Two failure shapes end in one line. A transport failure gives "extension <failure>:
        // <message>". An answer without ok: true gives its error message, or "failed".
        const ExtensionReply reply = extension_.call(request);
        if (!reply.answer) {
            failure = "extension " + std::string(name(reply.failure)) + ": " + reply.message;
            return std::nullopt;
        }
        const json& answer = *reply.answer;
        if (answer.value("ok", false)) return answer.at("result");
        failure = answer.contains("error") ? answer["error"].value("message", "failed") : "failed";
        return std::nullopt;
    }

    int keep(std::string bytes) {
        std::lock_guard lock(picturesMutex_);
        // Ids count up from 1, and the map is ordered by id, so begin() is the oldest picture.
        const int id = nextPicture_++;
        pictures_[id] = std::move(bytes);
        // The page asks for a picture right after its tile; older ones are not needed for long.
        while (pictures_.size() > 600) pictures_.erase(pictures_.begin());
        return id;
    }

    // One row of the matrix at `at`: the timeline's current entry drawn light and dark by the extension.
    json tile(const std::string& kind, const std::string& family, Date at) {
        // The lock is held for the timeline and both renders, so the three calls see one extension
        // state. It also keeps a concurrent tile from overwriting light.png or dark.png in the
        // shared folder.
        std::lock_guard lock(extensionMutex_);
        json result = {{"kind", kind}, {"family", family}, {"at", at.timeIntervalSince1970}};
        std::string failure;
        const auto timeline =
            call(environment({{"method", "timeline"}, {"kind", kind}, {"family", family}}, at), failure);
        if (!timeline) {
            result["failed"] = failure;
            return result;
        }
        // Only an "answered" status with at least one entry can be drawn.
        if (timeline->value("status", "") != "answered" || timeline->at("entries").empty()) {
            result["failed"] = "the widget gave no timeline (" + timeline->value("status", "?") + ")";
            return result;
        }
        // The entry on screen is the last one dated at or before the time.
        const json& entries = timeline->at("entries");
        // Picks the highest index whose date is at or before the time. E.g. entries at 10:00,
        // 11:00 and 12:00 at 11:30 give 1. When every entry is later, or no date parses, the index
        // stays at 0.
        std::size_t index = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto date = foundation::parseISO8601(entries[i].value("date", ""));
            if (date && date->timeIntervalSince1970 <= at.timeIntervalSince1970) index = i;
        }
        result["entry"] = entries[index];
        result["policy"] = timeline->value("policy", json());
        std::string bytes[2];
        const char* appearances[] = {"light", "dark"};
        // Both appearances are drawn at scale 2.
        for (int i = 0; i < 2; ++i) {
            const std::filesystem::path file = pictures_folder_.path() / (std::string(appearances[i]) + ".png");
            const auto drawn = call(environment({{"method", "render"},
                                                 {"kind", kind},
                                                 {"family", family},
                                                 {"index", index},
                                                 {"appearance", appearances[i]},
                                                 {"scale", 2},
                                                 {"output", file.string()}},
                                                at),
                                    failure);
            if (!drawn) {
                result["failed"] = failure;
                return result;
            }
            bytes[i] = readFile(file);
            if (i == 0) {
                // Size, links and widget URL are taken from the light drawing only.
                result["size"] = drawn->at("size");
                result["links"] = drawn->at("links");
                result["widgetURL"] = drawn->at("widgetURL");
            }
        }
        result["light"] = "/picture/" + std::to_string(keep(bytes[0]));
        // Byte-identical drawings mean the widget ignored the scheme, so the page gets no dark
        // picture.
        if (bytes[0] == bytes[1]) {
            result["dark"] = nullptr;
            // The tree is laid out in the extension: the scheme the widget chose is not known here.
            result["note"] = whyLightAndDarkAreOne(family, std::nullopt);
        } else {
            result["dark"] = "/picture/" + std::to_string(keep(bytes[1]));
        }
        return result;
    }

    // When the host asks the widget again over the span: each reload date its timeline names from the
    // start on, and the dates its entries take over.
    json reloads(const std::string& kind, const std::string& family) {
        // The schedule is walked by asking the extension at each successive reload time.
        std::lock_guard lock(extensionMutex_);
        json reloads = json::array(), entries = json::array();
        Date at{start_};
        const double end = start_ + span_;
        std::string failure;
        // At most 400 requests, however long the span.
        for (int round = 0; round < 400 && at.timeIntervalSince1970 < end; ++round) {
            // Each round's time is recorded as a reload, starting with start_ itself.
            reloads.push_back(at.timeIntervalSince1970);
            const auto timeline =
                call(environment({{"method", "timeline"}, {"kind", kind}, {"family", family}}, at), failure);
            // On failure, the dates gathered so far are returned with the reason.
            if (!timeline) return {{"reloads", reloads}, {"entries", entries}, {"failed", failure}};
            std::optional<double> next;
            // Starts at the reload time, so atEnd with no later entry yields that time, which the
            // 60-second floor below then moves on.
            double lastEntry = at.timeIntervalSince1970;
            for (const json& entry : timeline->at("entries")) {
                const auto date = foundation::parseISO8601(entry.value("date", ""));
                if (!date) continue;
                lastEntry = std::max(lastEntry, date->timeIntervalSince1970);
                // Only entries strictly after the reload count as takeovers.
                if (date->timeIntervalSince1970 > at.timeIntervalSince1970) entries.push_back(date->timeIntervalSince1970);
            }
            const json policy = timeline->value("policy", json());
            if (policy.is_object() && policy.contains("after")) {
                if (const auto after = foundation::parseISO8601(policy["after"].get<std::string>()))
                    next = after->timeIntervalSince1970;
            } else if (policy == "atEnd") {
                next = lastEntry;
            }
            if (!next) break;
            // A reload date not later than now would ask again at once.
            at = Date{std::max(*next, at.timeIntervalSince1970 + 60)};
        }
        return {{"reloads", reloads}, {"entries", entries}};
    }

    // `use` applied to the timeline's first entry at the request's time, laid out in this process (what
    // `tap` does).
    template <class Use>
    json laidOut(const httplib::Request& req, Use use) {
        // Any exception, from the widget lookup or the layout, becomes {"failed": message}.
        std::lock_guard lock(extensionMutex_);
        try {
            const std::string family = req.get_param_value("family");
            const auto parsed = widgethost::parseWidgetFamily(family);
            const widgethost::AnyWidget& widget = widgets_.widget(req.get_param_value("kind"));
            if (!parsed || !widget.supports(*parsed)) return {{"failed", "no such widget in " + family}};
            widgethost::SimulatedWorld world = widgethost::SimulatedWorld::current();
            // The copied world is pinned to the requested instant before it is installed.
            world.clock = widgethost::SimulatedWorld::fixedAt(instant(req));
            // The value returned by install() lives until this function returns, across the layout
            // below.
            const auto installed = world.install();
            const auto scheme =
                req.get_param_value("appearance") == "dark" ? ui::ColorScheme::dark : ui::ColorScheme::light;
            return use(layOutTimeline(widget, *parsed, scheme));
        } catch (const std::exception& error) {
            return {{"failed", error.what()}};
        }
    }

    // A reference: the catalogue must outlive the Studio.
    WidgetCatalogue& widgets_;
    widgethost::SimulatedWorld world_;
    // Empty when there is no container root, in which case only the assets are watched.
    std::optional<std::filesystem::path> containers_;
    std::filesystem::path assets_;
    // Seconds since 1970; the scrubber starts here, and /api/reloads walks span_ seconds from it.
    double start_ = 0;
    double span_ = 24 * 3600;

    std::mutex extensionMutex_;  // the extension process and this process's world, one request at a time
    ExtensionProcess extension_;
    PictureFolder pictures_folder_;

    std::mutex picturesMutex_;
    // PNG bytes by id, at most 600 of them.
    std::map<int, std::string> pictures_;
    int nextPicture_ = 1;

    std::mutex changeMutex_;
    std::condition_variable changed_;
    // Counts announced change batches; lastChange_ holds the path announced with the latest one.
    int generation_ = 0;
    std::string lastChange_;
    bool stopping_ = false;
};

}  // namespace

int serveStudio(const ServeStudio& command, CommandContext& context) {
    // SIGINT and SIGTERM are taken by a thread of their own, which stops the server; every other thread
    // (the server's included) starts with them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigset_t previous;
    // Blocked before any thread exists, so every thread inherits the mask. The signals then stay
    // pending for sigwait instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &signals, &previous);

    Studio studio(command, widgethost::SimulatedWorld::current(), context.widgets);
    // bundle() runs once here, before any request.
    context.widgets.bundle();  // built before the first request, not during it
    httplib::Server server;
    studio.route(server);
    // Port 0 lets httplib choose a free port and return it, or -1. A given port is returned only
    // when binding it succeeds.
    const int port = command.port == 0 ? server.bind_to_any_port(command.address)
                                       : (server.bind_to_port(command.address, command.port) ? command.port : -1);
    if (port < 0) {
        // The caller's mask is restored before throwing, since this function blocked it.
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        throw std::runtime_error("serve: cannot listen on " + command.address + ":" + std::to_string(command.port));
    }
    const std::string host = command.address.find(':') != std::string::npos ? "[" + command.address + "]"
                                                                            : command.address;
    context.out << "http://" << host << ':' << port << "/\n" << std::flush;

    std::thread watcher([&] { studio.watch(); });
    // Tells the stopper whether it woke because the server ended on its own.
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        if (done) return;
        studio.stop();
        server.stop();
    });
    // Blocks until server.stop() is called from the stopper thread.
    server.listen_after_bind();
    done = true;
    // Ends the watcher loop and any open /events streams, so the joins below return.
    studio.stop();
    pthread_kill(stopper.native_handle(), SIGTERM);  // wakes its sigwait if no signal came
    stopper.join();
    watcher.join();
    // The caller's mask is restored only after both threads have finished.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    context.out << "stopped\n";
    return 0;
}

}  // namespace host

// The module's entry (see StudioModule.cpp): the program calls the studio through this one symbol.
extern "C" __attribute__((visibility("default"))) int wotd_studio_serve(const host::ServeStudio* command,
                                                                       host::CommandContext* context) {
    // Both pointers are dereferenced, so neither may be null.
    return host::serveStudio(*command, *context);
}
