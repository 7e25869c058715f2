// A shared database file of arbitrary bytes: written as the database of a temporary container, then every
// provider is asked once. Each must answer (with its fallbacks when the file is unusable), never throw.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverProvider.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WordOfTheDayProvider.h"
#include "platform/widgethost/SimulatedWorld.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Creates one temporary folder per process on the first call and reuses it for every input.
// mkdtemp fills in the trailing XXXXXX in place, which is why the pattern is a mutable string. The
// exit handler calls root() again, which by then only returns the path already built, and removes
// the folder.
const fs::path& root() {
    static const fs::path path = [] {
        std::string pattern = (fs::temp_directory_path() / "wotd-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("mkdtemp failed");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(root(), ignored);
        });
        return fs::path(pattern);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The simulated world stays in `world` for the whole call, and its container root points every
    // provider at the temporary folder.
    const auto world = widgethost::SimulatedWorld{
        .containers = root(),
        .clock = widgethost::SimulatedWorld::fixedAt(foundation::Date{1709732232.0}),  // 2024-03-06T13:37:12Z
        .zone = *foundation::TimeZone::named("Europe/Berlin"),
    }.install();
    const fs::path container = root() / "group.com.quenlo.en.v2";
    fs::create_directories(container);
    const fs::path file = container / "default.sqlite";
    // Clears the database and any side files left by the previous input, so each run sees only the
    // bytes written below. fs::remove does nothing when a file is missing.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix);
    {
        // The inner scope closes the stream, so the bytes are on disk before any provider opens
        // the file.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    const wotd::WotDEntry entry = wotd::WordOfTheDayProvider::makeEntry({});
    // Even with an unusable file, the fallbacks must still give five words and four card feed
    // addresses.
    if (entry.words.size() != 5 || entry.cardFeedUrl.size() != 4) fail("word-of-the-day entry out of shape");

    (void)wotd::ClassicProvider::makeEntry({});

    // Built once and shared by every input.
    static const wotd::DiscoverProvider discover = wotd::makeDiscoverProvider();
    int calls = 0;
    discover.getTimeline({}, {}, [&](widgethost::Timeline<wotd::DiscoverEntry> timeline) {
        ++calls;
        if (timeline.entries.size() != 1 || timeline.entries[0].words.size() > 3)
            fail("discover answer out of shape");
    });
    // The completion must have run exactly once before getTimeline returns, because the count is
    // checked right after the call.
    if (calls != 1) fail("discover completion not called exactly once");
    return 0;
}
