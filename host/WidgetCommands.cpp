/*
 * Runs the host's widget commands: listing widgets and devices as JSON, answering a request,
 * drawing one picture, resolving a tap, inspecting a tree, and building an HTML gallery with
 * filmstrips. Every request to a widget goes through ask, which installs a world seeded from the
 * widget kind, family and request before calling it. layOut renders an entry in an environment
 * built from the current world's device, locale and OS version, and frames it for pictures.
 * Gallery collects its HTML in memory row by row and writes each PNG as it goes. execute(RunDemo)
 * wraps that body in a page only after every row is done.
 */
#include "host/WidgetCommands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/LockscreenPreviewBackdrop.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "host/AppCommands.h"
#include "host/Filmstrip.h"
#include "host/LightAndDark.h"
#include "host/Options.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StagedFiles.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/AssetProblem.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Inspection.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Painter.h"
#include "platform/widgethost/OSVersion.h"
#include "platform/widgethost/PictureLook.h"
#include "platform/widgethost/SimulatedWorld.h"
#include "platform/widgethost/WidgetAnswer.h"

namespace host {

// Prints one JSON object per listed widget. The display name and description are written as their
// keys, not as resolved texts.
int execute(const ListWidgets&, CommandContext& context) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const wotd::WidgetListing& widget : context.widgets.listing()) {
        nlohmann::ordered_json families = nlohmann::ordered_json::array();
        for (widgethost::WidgetFamily family : widget.gallery.families)
            families.push_back(std::string(widgethost::name(family)));
        list.push_back({{"kind", widget.kind},
                        {"displayName", widget.gallery.displayName.key},
                        {"description", widget.gallery.description.key},
                        {"families", families}});
    }
    // ordered_json keeps the keys in insertion order, so the output always reads kind,
    // displayName, description, families.
    context.out << list.dump(2) << '\n';
    return 0;
}

// For each device profile, prints its screen, scale, corner radius and the widget size of each
// family the device gives one for.
int execute(const ListDevices&, CommandContext& context) {
    const auto size = [](const ui::Size& s) {
        return nlohmann::ordered_json{{"width", s.width}, {"height", s.height}};
    };
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ui::DeviceProfile& device : ui::DeviceProfile::all()) {
        nlohmann::ordered_json families = nlohmann::ordered_json::object();
        for (widgethost::WidgetFamily family : widgethost::allWidgetFamilies) {
            const std::string name(widgethost::name(family));
            // A family the device has no size for is left out of the object rather than written as
            // null.
            if (const auto widget = device.widgetSize(name)) families[name] = size(*widget);
        }
        list.push_back({{"name", device.name},
                        {"screen", size(device.screen)},
                        {"scale", device.scale},
                        {"cornerRadius", device.cornerRadius},
                        {"families", families}});
    }
    context.out << list.dump(2) << '\n';
    return 0;
}

namespace {

// The value returned by install() is kept in `seeded` until the widget has answered. The call
// therefore runs in a world whose seed comes from this widget's kind, family and request.
widgethost::WidgetAnswer ask(const widgethost::AnyWidget& widget, widgethost::RequestKind request,
                             widgethost::WidgetFamily family, const ui::DeviceProfile& profile) {
    const auto seeded = widgethost::SimulatedWorld::current()
                            .forRequest(widgethost::requestKey(widget.kind(), family, request))
                            .install();
    widgethost::TimelineProviderContext context;
    context.family = family;
    // A family the device gives no size for gets a default-constructed ui::Size.
    context.displaySize = profile.widgetSize(std::string(widgethost::name(family))).value_or(ui::Size{});
    // Placeholder and snapshot requests are previews; a timeline request is not.
    context.isPreview = request != widgethost::RequestKind::timeline;
    // Placeholder gets no intent; snapshot and timeline each get a fresh one from makeIntent. A
    // value outside the listed cases falls out of the switch and is answered as a timeline.
    switch (request) {
        case widgethost::RequestKind::placeholder:
            return widget.placeholder(context);
        case widgethost::RequestKind::snapshot:
            return widget.snapshot(*widget.makeIntent(), context);
        case widgethost::RequestKind::timeline:
            break;
    }
    return widget.timeline(*widget.makeIntent(), context);
}

}  // namespace

// Throws std::logic_error from the catalogue for an unknown kind. With --family it prints one
// answer object; without it, an array in the order of supportedFamilies.
int execute(const AnswerRequest& command, CommandContext& context) {
    const widgethost::AnyWidget& widget = context.widgets.widget(command.kind);
    // Taken once, so every family below is sized against the same device.
    const ui::DeviceProfile profile = widgethost::SimulatedWorld::current().device;
    if (command.family) {
        context.out << widgethost::toJSON(ask(widget, command.request, *command.family, profile)).dump(2)
                    << '\n';
        return 0;
    }
    nlohmann::ordered_json answers = nlohmann::ordered_json::array();
    for (widgethost::WidgetFamily family : widget.supportedFamilies())
        answers.push_back(widgethost::toJSON(ask(widget, command.request, family, profile)));
    context.out << answers.dump(2) << '\n';
    return 0;
}

namespace {

// One widget in one family, for one request and appearance.
struct Placement {
    const widgethost::AnyWidget* widget = nullptr;
    widgethost::WidgetFamily family = widgethost::WidgetFamily::systemSmall;
    widgethost::RequestKind request = widgethost::RequestKind::timeline;
    ui::ColorScheme scheme = ui::ColorScheme::light;
    // Defaults serve layOutTimeline: timeline, light, scale 3, device look. The gallery uses scale
    // 2 and filmstrip frames scale 1.
    double scale = 3;
    widgethost::PictureLook look = widgethost::PictureLook::device;
};

// Whether a layout is for a picture, whose assets must then all be there.
enum class AssetCheck { none, forDrawing };

// The first entry of the placement's answer; throws when there is none to draw.
widgethost::AnyEntry firstEntry(const Placement& placement) {
    // An answer that came back with no entries fails like one that did not answer. The widget's
    // own error is appended when it gave one.
    const widgethost::WidgetAnswer answer = ask(*placement.widget, placement.request, placement.family,
                                                widgethost::SimulatedWorld::current().device);
    if (!answer.answered() || answer.entries.empty())
        throw std::runtime_error("the widget gave no entry to draw" +
                                 (answer.error.empty() ? "" : ": " + answer.error));
    return answer.entries.front();
}

// Throws when an asset the picture of `root` needs cannot be loaded.
void checkAssets(const ui::LayoutNode& root) {
    // Assets are looked up for the current locale's identifier.
    if (const auto problem = ui::findAssetProblem(root, foundation::Locale::current().identifier()))
        throw std::runtime_error(problem->message());
}

// `entry` laid out as the placement shows it.
ui::LayoutNode layOut(const Placement& placement, const widgethost::AnyEntry& entry, AssetCheck check) {
    const ui::DeviceProfile profile = widgethost::SimulatedWorld::current().device;
    ui::Environment host;
    host.family = std::string(widgethost::name(placement.family));
    // host.size keeps its default when the device has no size for the family.
    host.size = profile.widgetSize(host.family).value_or(host.size);
    host.colorScheme = placement.scheme;
    host.scale = placement.scale;
    host.locale = foundation::Locale::current().identifier();
    const widgethost::OSVersion os = widgethost::OSVersion::current();
    host.osVersion = ui::OSVersion{os.majorVersion, os.minorVersion, os.patchVersion};
    // The widget derives the environment used for layout from the host one, while render is given
    // the host environment itself.
    const ui::Environment environment = placement.widget->environment(host);
    const auto element = placement.widget->render(entry, host);
    // A null element from render becomes an exception, so callers only ever see a laid-out tree or
    // a throw.
    if (!element) throw std::runtime_error("the widget could not draw its entry");
    // Lock-screen widgets draw white text on a clear background: pictures for people show them over
    // the sample wallpaper, as they would sit on a lock screen.
    ui::LayoutNode root =
        ui::layoutWidget(widgethost::framedForPicture(*element, placement.family, host.size, placement.look,
                                                      wotd::lockscreenPreviewBackdrop),
                         environment);
    // Only pictures check their assets here. Taps and inspections skip the check, and filmstrip
    // steps check only when they are about to be drawn.
    if (check == AssetCheck::forDrawing) checkAssets(root);
    return root;
}

// Asks the widget afresh and lays out the first entry of its answer.
ui::LayoutNode layOut(const Placement& placement, AssetCheck check) {
    return layOut(placement, firstEntry(placement), check);
}

// The view borrows the storage of `data` without copying it. It must be used within the full
// expression that produced a temporary Data, as both callers do.
std::string_view bytesOf(const foundation::Data& data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

}  // namespace

// Lays out and checks assets before anything is staged, so a widget or asset failure throws before
// any file is added.
int execute(const RenderWidget& command, CommandContext& context) {
    const Placement placement{.widget = &context.widgets.widget(command.kind),
                              .family = command.family,
                              .request = command.request,
                              .scheme = command.appearance,
                              .scale = command.scale,
                              .look = command.look};
    ui::RenderOptions options;
    options.scale = command.scale;
    widgethost::applyPictureLook(options, command.family, widgethost::SimulatedWorld::current().device,
                                 command.look);
    const std::string extension = command.output.extension().string();
    // Anything other than exactly ".svg" or ".pdf" gives PNG. That includes no extension and
    // upper-case spellings such as ".SVG".
    options.format = extension == ".svg"   ? ui::OutputFormat::svg
                     : extension == ".pdf" ? ui::OutputFormat::pdf
                                           : ui::OutputFormat::png;
    const ui::LayoutNode root = layOut(placement, AssetCheck::forDrawing);
    // The picture and the optional tree are both added before the single commit writes them.
    foundation::StagedFiles files;
    files.add(command.output, bytesOf(ui::render(root, options)));
    if (command.tree) files.add(*command.tree, ui::toJson(root).dump(2) + '\n');
    files.commit();
    // On success, prints only the output path.
    context.out << command.output.string() << '\n';
    return 0;
}

// Light, scale 3, device look, with no asset check. Used by tap and inspect, which need the tree
// but no picture.
ui::LayoutNode layOutTimeline(const widgethost::AnyWidget& widget, widgethost::WidgetFamily family,
                              ui::ColorScheme scheme) {
    return layOut(Placement{.widget = &widget, .family = family, .scheme = scheme}, AssetCheck::none);
}

int execute(const TapWidget& command, CommandContext& context) {
    const ui::LayoutNode root =
        layOutTimeline(context.widgets.widget(command.kind), command.family, ui::ColorScheme::light);
    // Prints "none" when no link area covers the point.
    context.out << ui::urlAt(root, command.at).value_or("none") << '\n';
    return 0;
}

int execute(const InspectWidget& command, CommandContext& context) {
    const ui::LayoutNode root =
        layOutTimeline(context.widgets.widget(command.kind), command.family, ui::ColorScheme::light);
    // update merges the inspection's keys into the result, overwriting kind or family if the
    // inspection also holds those keys.
    nlohmann::ordered_json result = {{"kind", command.kind},
                                     {"family", std::string(widgethost::name(command.family))}};
    result.update(ui::inspection(root));
    context.out << result.dump(2) << '\n';
    return 0;
}

namespace {

// Replaces the five characters that open markup or close a quoted attribute. Other bytes,
// including multibyte UTF-8, pass through unchanged.
std::string escapeHTML(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

namespace {

// Seeds the root in effect unless it holds data already, which is then used as it is; says which.
void prepareDemoData(const RunDemo& command, std::ostream& out) {
    // An empty path is printed when there is no app group root.
    const std::string root = foundation::AppGroups::root().value_or(std::filesystem::path()).string();
    // Seeds when no shared data exists, or when --force asks for it, in which case existing data
    // is replaced. seedSample's own messages go into `ignored`.
    if (!hasSharedData() || command.reseed) {
        std::ostringstream ignored;
        seedSample(SeedSample{.replace = command.reseed}, ignored);
        out << "seeded the sample data for " << wotd::shortDate(foundation::Clock::now()) << " in " << root
            << '\n';
        return;
    }
    const auto today = wotd::Shared::todayWordWidget();
    const std::string day = wotd::shortDate(foundation::Clock::now());
    // A missing or empty seeded date counts as today, so only the plain message is printed then.
    if (today && !today->shortDate.empty() && today->shortDate != day)
        out << "using the data already in " << root << ", seeded for " << today->shortDate << ", not for "
            << day << " (--force seeds it again)\n";
    else
        out << "using the data already in " << root << " (--force seeds it again)\n";
}

}  // namespace

namespace {

// This order sets the column pairs, matching the header. Because cells compares only with earlier
// requests, a snapshot can be noted as equal to the timeline, never the other way round.
constexpr widgethost::RequestKind galleryRequests[] = {widgethost::RequestKind::timeline,
                                                       widgethost::RequestKind::snapshot,
                                                       widgethost::RequestKind::placeholder};
// Index 0 is light and 1 is dark, matching the Light/Dark header order.
constexpr ui::ColorScheme schemes[] = {ui::ColorScheme::light, ui::ColorScheme::dark};

std::string schemeName(ui::ColorScheme scheme) {
    return scheme == ui::ColorScheme::light ? "light" : "dark";
}

// One picture of the gallery, or why it could not be drawn.
struct Shot {
    std::string caption;
    std::string file;   // relative to the output folder
    std::string bytes;  // the PNG
    // Set only when the picture was drawn and written. cells and figure use it to tell success
    // from failure.
    std::optional<ui::LayoutNode> laidOut;
    std::string error;  // when there is no picture
};

enum class WithDate { no, yes };

// HH:MM of `at` in the world's zone, after YYYY-MM-DD with WithDate::yes.
std::string clockText(foundation::Date at, WithDate date = WithDate::no) {
    const std::string text = foundation::formatISO8601(at, foundation::TimeZone::current());
    return date == WithDate::yes ? text.substr(0, 10) + " " + text.substr(11, 5) : text.substr(11, 5);
}

// The gallery page, row by row, with the pictures it shows written beside it.
class Gallery {
  public:
    // Keeps references to the command and the error stream, so it must not outlive either.
    Gallery(const RunDemo& command, std::ostream& err) : command_(command), err_(err) {}

    // The row of one widget in one family: its pictures for every request in light and dark, each
    // picture shown once, then its filmstrip.
    void row(const widgethost::AnyWidget& widget, widgethost::WidgetFamily family) {
        const std::string kind = widget.kind(), familyName(widgethost::name(family));
        html_ << "<tr class=\"pictures\" data-kind=\"" << escapeHTML(kind) << "\" data-family=\""
              << familyName << "\"><th class=\"name\" rowspan=\"2\">" << escapeHTML(kind) << "<br><small>"
              << familyName << "</small></th>\n";
        std::vector<std::pair<widgethost::RequestKind, std::array<Shot, 2>>> shots;  // in the order drawn
        // The entry is asked for once per request and shared by light and dark. If asking fails,
        // its message is kept in noEntry so both shots fail with it.
        for (widgethost::RequestKind request : galleryRequests) {
            // Light and dark show one answer, as a widget does when the phone switches appearance.
            std::optional<widgethost::AnyEntry> entry;
            std::string noEntry;
            try {
                entry = firstEntry(Placement{.widget = &widget, .family = family, .request = request});
            } catch (const std::exception& error) {
                noEntry = error.what();
            }
            std::array<Shot, 2> pair;
            for (std::size_t i = 0; i < 2; ++i)
                pair[i] = shoot(Placement{.widget = &widget,
                                          .family = family,
                                          .request = request,
                                          .scheme = schemes[i],
                                          .scale = 2,
                                          .look = command_.look},
                                entry, noEntry);
            // Called before this pair is appended, so it compares only with requests drawn earlier
            // in the row.
            cells(request, pair, shots, family);
            shots.emplace_back(request, std::move(pair));
        }
        html_ << "</tr>\n<tr class=\"strip\" data-kind=\"" << escapeHTML(kind) << "\" data-family=\""
              << familyName << "\"><td colspan=\"6\">";
        filmstrip(widget, family);
        html_ << "</td></tr>\n";
    }

    std::string html() const { return html_.str(); }
    int pictures() const { return pictures_; }
    int frames() const { return frames_; }
    int failures() const { return failures_; }

  private:
    // The file is written before laidOut is set and the count raised. A failed write therefore
    // leaves the shot marked as failed.
    Shot shoot(const Placement& placement, const std::optional<widgethost::AnyEntry>& entry,
               const std::string& noEntry) {
        const std::string family(widgethost::name(placement.family)),
            request(widgethost::name(placement.request));
        Shot shot{.caption = placement.widget->kind() + " · " + family + " · " + request + " · " +
                             schemeName(placement.scheme),
                  .file = placement.widget->kind() + "-" + family + "-" + request + "-" +
                          schemeName(placement.scheme) + ".png"};
        try {
            if (!entry) throw std::runtime_error(noEntry);
            ui::LayoutNode laidOut = layOut(placement, *entry, AssetCheck::forDrawing);
            shot.bytes = draw(laidOut, placement);
            foundation::writeFileAtomically(command_.out / shot.file, shot.bytes);
            shot.laidOut = std::move(laidOut);
            ++pictures_;
        } catch (const std::exception& error) {
            shot.error = error.what();
            failed(shot.caption, shot.error);
        }
        return shot;
    }

    // Options are set as for the render command, at the placement's scale and look.
    std::string draw(const ui::LayoutNode& laidOut, const Placement& placement) const {
        ui::RenderOptions options;
        options.scale = placement.scale;
        widgethost::applyPictureLook(options, placement.family, widgethost::SimulatedWorld::current().device,
                                     placement.look);
        return std::string(bytesOf(ui::render(laidOut, options)));
    }

    // reported_ deduplicates by message only, not by caption, yet every failure is still counted.
    void failed(const std::string& caption, const std::string& message) {
        // The same cause (a missing asset, say) usually fails many pictures: it is said once.
        if (reported_.insert(message).second)
            err_ << "widget-host: demo: " << caption << ": " << message << '\n';
        ++failures_;
    }

    // The two cells of one request: one picture each, or one picture with the reason it stands for both,
    // or only a note when an earlier request drew the same two pictures.
    void cells(widgethost::RequestKind request, const std::array<Shot, 2>& pair,
               const std::vector<std::pair<widgethost::RequestKind, std::array<Shot, 2>>>& earlierShots,
               widgethost::WidgetFamily family) {
        // A pair with a failed side never collapses. Failures are always shown per cell.
        const bool drawn = pair[0].laidOut && pair[1].laidOut;
        for (const auto& [earlier, other] : earlierShots) {
            // Collapses only when both the light and dark PNG bytes equal those of an earlier
            // request; the first match in draw order is named.
            if (!drawn || other[0].bytes != pair[0].bytes || other[1].bytes != pair[1].bytes) continue;
            html_ << "<td class=\"tile collapsed\" colspan=\"2\"><p class=\"note\">The "
                  << widgethost::name(request) << " is the same as the " << widgethost::name(earlier)
                  << ".</p></td>\n";
            return;
        }
        // Identical light and dark bytes show one picture whose caption loses its last " · scheme"
        // part. For example, "a · b · c · light" becomes "a · b · c · light and dark".
        if (drawn && pair[0].bytes == pair[1].bytes) {
            Shot both = pair[0];
            both.caption = both.caption.substr(0, both.caption.rfind(" · ")) + " · light and dark";
            html_ << "<td class=\"tile collapsed\" colspan=\"2\">";
            figure(both);
            // The root of a laid-out widget holds the scheme in force, which the widget may have chosen.
            html_ << "<p class=\"note\">Light and dark are one picture: "
                  << whyLightAndDarkAreOne(widgethost::name(family), pair[1].laidOut->colorScheme) << ".</p></td>\n";
            return;
        }
        for (const Shot& shot : pair) {
            html_ << "<td class=\"tile\">";
            figure(shot);
            html_ << "</td>\n";
        }
    }

    void figure(const Shot& shot) {
        if (!shot.laidOut) {
            html_ << "<figure class=\"failed\"><figcaption>" << escapeHTML(shot.caption)
                  << "<br>failed: " << escapeHTML(shot.error) << "</figcaption></figure>";
            return;
        }
        const ui::LayoutNode& laidOut = *shot.laidOut;
        // maps_ is never reset, so each map name is unique across the whole page.
        const std::string map = "map" + std::to_string(maps_++);
        html_ << "<figure>";
        image(laidOut, shot.file, shot.caption, "#" + map);
        html_ << "<map name=\"" << map << "\">";
        // Coordinates are x1,y1,x2,y2; a frame at 10,20 sized 30×40 gives "10,20,40,60". The img
        // is sized to the root frame, so areas in the same units line up whatever scale the PNG
        // was drawn at.
        for (const ui::LinkArea& link : ui::linkAreas(laidOut))
            html_ << "<area shape=\"rect\" coords=\"" << link.frame.x << ',' << link.frame.y << ','
                  << link.frame.x + link.frame.width << ',' << link.frame.y + link.frame.height
                  << "\" href=\"#\" data-url=\"" << escapeHTML(link.url) << "\" alt=\""
                  << escapeHTML(link.url) << "\">";
        // The whole-widget URL is added to the caption only when the tree has one.
        const auto whole = ui::widgetURL(laidOut);
        html_ << "</map><figcaption>" << escapeHTML(shot.caption)
              << (whole ? "<br>widget URL: " + escapeHTML(*whole) : "") << "</figcaption></figure>";
    }

    // An empty map (filmstrip frames) writes no usemap attribute.
    void image(const ui::LayoutNode& laidOut, const std::string& file, const std::string& caption,
               const std::string& map) {
        // The picture's text alternative is what a screen reader says for the widget.
        std::string spoken;
        // Labels are joined with ". "; with none, the alt text falls back to the caption.
        for (const std::string& label : ui::accessibilityLabels(laidOut))
            spoken += (spoken.empty() ? "" : ". ") + label;
        html_ << "<img src=\"" << escapeHTML(file) << "\" width=\"" << laidOut.frame.width << "\" height=\""
              << laidOut.frame.height << "\"" << (map.empty() ? "" : " usemap=\"" + map + "\"") << " alt=\""
              << escapeHTML(spoken.empty() ? caption : spoken) << "\" title=\"" << escapeHTML(caption)
              << "\">";
    }

    // What the home screen shows of the widget every step over the span, light, at scale 1: a frame per
    // run of steps whose laid-out trees are the same, marked where the host asked for a new timeline.
    void filmstrip(const widgethost::AnyWidget& widget, widgethost::WidgetFamily family) {
        // The world is copied once, and each instant installs a copy whose clock is fixed there.
        // start is the current world's now.
        const widgethost::SimulatedWorld world = widgethost::SimulatedWorld::current();
        const foundation::Date start = foundation::Clock::now();
        const std::string familyName(widgethost::name(family));
        const std::string caption = widget.kind() + " · " + familyName + " · filmstrip";
        std::vector<widgethost::WidgetAnswer> timelines;
        std::string problem;
        const auto at = [&](foundation::Date instant) {
            widgethost::SimulatedWorld moment = world;
            moment.clock = widgethost::SimulatedWorld::fixedAt(instant);
            return moment.install();
        };
        Filmstrip strip;
        try {
            // Hours and minutes are converted to seconds. The callback keeps each usable answer in
            // `timelines`, in call order, and steps later index that vector by step.timeline.
            strip = planFilmstrip(start, command_.spanHours * 3600, command_.stepMinutes * 60,
                                  [&](foundation::Date instant) -> std::optional<TimelineDates> {
                                      // The fixed-clock world stays installed until the widget has
                                      // answered.
                                      const auto installed = at(instant);
                                      widgethost::WidgetAnswer answer = ask(
                                          widget, widgethost::RequestKind::timeline, family, world.device);
                                      // A timeline without a reload policy also counts as none.
                                      // Only the first such problem is kept.
                                      if (!answer.answered() || answer.entries.empty() || !answer.policy) {
                                          if (problem.empty())
                                              problem = "the widget gave no timeline at " +
                                                        clockText(instant, WithDate::yes) +
                                                        (answer.error.empty() ? "" : ": " + answer.error);
                                          return std::nullopt;
                                      }
                                      TimelineDates dates{.policy = *answer.policy};
                                      for (const widgethost::AnyEntry& entry : answer.entries)
                                          dates.entries.push_back(entry.date());
                                      timelines.push_back(std::move(answer));
                                      return dates;
                                  });
        } catch (const std::exception& error) {
            problem = error.what();
        }
        // Reload marks are placed as a percentage of the span. For a 6 h span (21600 s), a reload
        // 5400 s after start sits at left:25%.
        const double span = command_.spanHours * 3600;
        html_ << "<p class=\"about\">Every " << shortNumber(command_.stepMinutes) << " min for "
              << shortNumber(command_.spanHours) << " h from " << clockText(start, WithDate::yes)
              << ", light: " << strip.reloads.size() << " timeline" << (strip.reloads.size() == 1 ? "" : "s")
              << " asked (↻, marked on the bar).</p><div class=\"axis\">";
        for (foundation::Date reload : strip.reloads)
            html_ << "<i style=\"left:" << shortNumber(100 * reload.timeIntervalSince(start) / span)
                  << "%\" title=\"" << clockText(reload, WithDate::yes) << "\"></i>";
        html_ << "</div><div class=\"filmstrip\">";
        // A run of equal steps: its first and last step and the reloads in it.
        struct Run {
            std::size_t first = 0, last = 0;
            std::vector<foundation::Date> reloads;
            std::string file;
            std::optional<ui::LayoutNode> laidOut;
        };
        // previous holds the JSON of the last drawn frame; shownDay is the last date printed in a
        // caption.
        std::optional<Run> run;
        std::string previous, shownDay;
        // Emits the open run as one frame and clears it. A date is printed only when a step's day
        // differs from the last day shown.
        const auto close = [&] {
            if (!run) return;
            // The date is said where a new day starts.
            const foundation::Date first = strip.steps[run->first].at;
            const std::string day = clockText(first, WithDate::yes).substr(0, 10);
            std::string when = clockText(first, day != shownDay ? WithDate::yes : WithDate::no);
            shownDay = day;
            if (run->last != run->first) {
                const foundation::Date last = strip.steps[run->last].at;
                const std::string lastDay = clockText(last, WithDate::yes).substr(0, 10);
                when += "–" + clockText(last, lastDay != shownDay ? WithDate::yes : WithDate::no);
                shownDay = lastDay;
            }
            html_ << "<figure class=\"frame" << (run->reloads.empty() ? "" : " reloaded") << "\">";
            image(*run->laidOut, run->file, caption + " · " + when, "");
            html_ << "<figcaption><time>" << when << "</time>";
            const std::vector<foundation::Date>& reloads = run->reloads;
            if (!reloads.empty()) {
                std::string all;
                for (foundation::Date reload : reloads) all += (all.empty() ? "" : " ") + clockText(reload);
                // Up to two reload times are listed. With more, for example three, it shows "3×,
                // first–last" using the first and last times.
                html_ << " <span class=\"reload\" title=\"timelines asked at " << all << "\">↻ "
                      << (reloads.size() <= 2
                              ? all
                              : std::to_string(reloads.size()) + "×, " + clockText(reloads.front()) + "–" +
                                    clockText(reloads.back()))
                      << "</span>";
            }
            html_ << "</figcaption></figure>";
            run.reset();
        };
        try {
            for (std::size_t i = 0; i < strip.steps.size(); ++i) {
                const Filmstrip::Step& step = strip.steps[i];
                // Each step lays out its entry with the clock fixed at the step's instant.
                const auto installed = at(step.at);
                const Placement placement{.widget = &widget,
                                          .family = family,
                                          .scheme = ui::ColorScheme::light,
                                          .scale = 1,
                                          .look = command_.look};
                ui::LayoutNode laidOut =
                    layOut(placement, timelines.at(step.timeline).entries.at(step.entry), AssetCheck::none);
                std::string dump = ui::toJson(laidOut).dump();
                // Drawing takes ten times as long as laying out: a step that looks the same is not drawn.
                if (run && dump == previous) {
                    run->last = i;
                    run->reloads.insert(run->reloads.end(), step.reloads.begin(), step.reloads.end());
                    continue;
                }
                // The previous run is emitted first. Assets are checked only for steps that will
                // be drawn.
                close();
                checkAssets(laidOut);
                // Named from GMT as YYYYMMDD-HHMM, so file names do not depend on the world's
                // zone.
                const std::string name = foundation::formatISO8601(step.at, foundation::TimeZone::gmt());
                run = Run{.first = i,
                          .last = i,
                          .reloads = step.reloads,
                          .file = "film/" + widget.kind() + "-" + familyName + "-" + name.substr(0, 4) +
                                  name.substr(5, 2) + name.substr(8, 2) + "-" + name.substr(11, 2) +
                                  name.substr(14, 2) + ".png"};
                foundation::writeFileAtomically(command_.out / run->file, draw(laidOut, placement));
                run->laidOut = std::move(laidOut);
                previous = std::move(dump);
                ++frames_;
            }
        } catch (const std::exception& error) {
            problem = error.what();
            // The run being built is dropped unemitted, because its picture may not have been
            // written; runs closed earlier stay on the page.
            run.reset();
        }
        close();
        // A problem from planning or from the steps shows as one failed figure and is counted
        // once.
        if (!problem.empty()) {
            html_ << "<figure class=\"failed\"><figcaption>" << escapeHTML(caption)
                  << "<br>failed: " << escapeHTML(problem) << "</figcaption></figure>";
            failed(caption, problem);
        }
        html_ << "</div>";
    }

    // Uses default stream formatting with six significant digits, so 0.5 prints as "0.5" and 6 as
    // "6".
    static std::string shortNumber(double value) {
        std::ostringstream text;
        text << value;
        return text.str();
    }

    const RunDemo& command_;
    std::ostream& err_;
    std::ostringstream html_;
    std::set<std::string> reported_;
    int pictures_ = 0, frames_ = 0, failures_ = 0, maps_ = 0;
};

// The page's CSS, keyed to the classes and ids that Gallery and the page header write.
constexpr const char* galleryStyle =
    "body{font-family:sans-serif;background:#eceff3;color:#222;margin:0}"
    "header{position:sticky;top:0;z-index:2;background:#1f2530;color:#fff;padding:.6em 1.2em}"
    "header h1{font-size:1.2em;margin:0}header p{margin:.3em 0;color:#bcc5d3;font-size:.9em}"
    "#link{font-family:monospace;color:#9fd3ff}"
    "#matrix{border-collapse:collapse;background:#fff;margin:1em}"
    "#matrix th,#matrix td{padding:.5em;vertical-align:top;text-align:left}"
    "#matrix thead th{background:#f4f6f8}"
    "#matrix th.name{font-size:.85em;width:10em;border-top:2px solid #c9ced6}"
    "tr.pictures td{border-top:2px solid #c9ced6}"
    "figure{margin:0}figure img{display:block}"
    "figcaption{font-size:11px;color:#556;max-width:380px;margin-top:.3em}"
    ".note{font-size:.8em;color:#667;max-width:24em;margin:.4em 0}"
    "figure.failed{background:repeating-linear-gradient(45deg,#fde2e2,#fde2e2 8px,#fff 8px,#fff 16px);"
    "color:#a00;border:2px solid #d33;padding:.5em;max-width:24em}"
    "tr.strip td{background:#f7f8fa}.about{font-size:.8em;color:#556;margin:0 0 .4em}"
    ".filmstrip{display:flex;gap:.6em;overflow-x:auto;max-width:calc(100vw - 14em);padding-bottom:.4em}"
    ".frame{flex:none;border-top:3px solid "
    "transparent;padding-top:.3em}.frame.reloaded{border-top-color:#f5b342}"
    ".frame figcaption{font-variant-numeric:tabular-nums;white-space:nowrap}"
    ".reload{color:#b26a00}"
    ".axis{position:relative;height:8px;background:#dfe3e8;border-radius:3px;margin:0 0 .5em;"
    "max-width:calc(100vw - 14em)}.axis i{position:absolute;top:0;width:2px;height:8px;background:#f5b342}";

}  // namespace

int execute(const RunDemo& command, CommandContext& context) {
    std::ostream& out = context.out;
    const std::filesystem::path& dir = command.out;
    std::error_code ec;
    // Also creates the output folder itself; an existing folder is not an error.
    std::filesystem::create_directories(dir / "film", ec);
    if (ec) throw std::runtime_error("demo: cannot create " + dir.string() + ": " + ec.message());
    // The data is prepared before any widget is asked for a picture.
    prepareDemoData(command, out);

    Gallery gallery(command, context.err);
    for (const widgethost::AnyWidget& widget : context.widgets.bundle().widgets)
        for (widgethost::WidgetFamily family : widget.supportedFamilies()) gallery.row(widget, family);

    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Widget gallery</title>\n"
         << "<style>" << galleryStyle << "</style></head><body>\n"
         << "<header><h1>Widget gallery</h1><p>Simulated time "
         << escapeHTML(foundation::formatISO8601(foundation::Clock::now(), foundation::TimeZone::current()))
         << ", device " << escapeHTML(widgethost::SimulatedWorld::current().device.name)
         << ". A picture that stands for light and dark, or for another request, says why. Click a link "
            "area in a picture to see the deep link it opens.</p>\n"
         << "<p>Deep link: <output id=\"url\">(none yet)</output></p></header>\n"
         << "<table id=\"matrix\"><thead><tr><th rowspan=\"2\">Widget</th><th colspan=\"2\">Timeline</th>"
            "<th colspan=\"2\">Snapshot</th><th colspan=\"2\">Placeholder</th></tr>\n<tr>";
    // One Light/Dark header pair for each of the three gallery requests.
    for (int i = 0; i < 3; ++i) html << "<th>Light</th><th>Dark</th>";
    html << "</tr></thead>\n<tbody>\n"
         << gallery.html() << "</tbody></table>\n"
         << "<script>document.querySelectorAll('area').forEach(a=>a.addEventListener('click',e=>{"
            "e.preventDefault();document.getElementById('url').textContent=a.dataset.url;}));</script>\n"
            "</body></html>\n";
    // The page is written only after every picture and frame has been attempted.
    foundation::writeFileAtomically(dir / "index.html", html.str());
    // Leaves the preference suite as one file, without the log whose header differs on every run.
    wotd::Shared::suite().close();
    out << "rendered " << gallery.pictures() << " pictures and " << gallery.frames() << " filmstrip frames ("
        << gallery.failures() << " failed); open " << std::filesystem::absolute(dir / "index.html").string()
        << '\n';
    // Exits with 1 when any picture or filmstrip failed, even though the page is still written.
    return gallery.failures() == 0 ? 0 : 1;
}

}  // namespace host
