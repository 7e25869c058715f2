#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/CommandContext.h"
#include "host/ExtensionProcess.h"
#include "platform/foundation/Date.h"
#include "platform/widgethost/PictureLook.h"

namespace host {

// Which pictures a run keeps: the current one per placement, or also every picture drawn.
enum class RunPictures { current, currentAndFrames };

// What a run shows while it runs: nothing, or one line of progress rewritten in place on standard error
// (which must then be a terminal).
enum class RunProgress { none, terminalLine };

// The host loop: every widget placed in every family it supports, kept current by the extension process.
struct RunOptions {
    // Where the current picture of each placement (KIND-FAMILY.png) and run-report.json go.
    std::filesystem::path out;
    // Simulated start time.
    foundation::Date start;
    // The loop ends before the first reload at or after this time; nullopt: until interrupted.
    std::optional<foundation::Date> until;
    // Simulated seconds per real second; infinity jumps straight from one reload to the next.
    double speed = 1;
    // Pixels per point of the pictures; 0 renders nothing (reloads are still counted).
    double scale = 2;
    // Pictures as on the phone (rounded corners, lock-screen wallpaper) or the widget alone.
    widgethost::PictureLook look = widgethost::PictureLook::device;
    // currentAndFrames: each picture drawn (after a reload, or when the next entry's date came) is also
    // kept as frames/KIND-FAMILY/<simulated time>.png and listed in the report.
    RunPictures pictures = RunPictures::current;
    RunProgress progress = RunProgress::none;
    // Passed to the extension with every request (empty: the extension's own default).
    std::string containers, timeZone, locale, os, device;
    // The seed of the extension's random draws (derived per request there); nullopt: the extension seeds
    // with 0, as for any request with a fixed time.
    std::optional<std::uint64_t> seed;
    ExtensionOptions extension;
    // A failed placement is asked again after this many simulated seconds, doubling up to an hour.
    double retrySeconds = 300;
};

// Runs the loop: lists the widgets through the extension, asks every placement for its timeline,
// renders each current entry, waits (in simulated time, `speed` times faster than real time) until the
// earliest reload date, entry date or reload the extension asked for, and repeats. When the extension
// dies, times out or exceeds its memory cap, one line goes to `err` and into the report; it is started
// again for the next request and the other placements go on. Writes `out/run-report.json` after every
// round and prints a summary of the reloads per placement (per rolling 24 hours, against the daily
// budget of 40 to 70 reloads) and the simulated span against the real time it took to `out` at the end.
// SIGINT and SIGTERM end the loop after the current request. Returns 0, or 1 when the extension cannot
// list its widgets.
int runLoop(const RunOptions& options, std::ostream& out, std::ostream& err);

// widget-extension next to widget-host; in the build tree, where they sit in different folders, the one
// this build made.
std::filesystem::path defaultExtension();

// `run`, in the world the caller installed (its containers, zone, locale, OS version and device go to the
// extension with every request; --until is read in its zone). Throws UsageError for an --until that is
// not a time or not later than the start.
int execute(const RunHost& command, CommandContext& context);

}  // namespace host
