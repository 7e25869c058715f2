/*
 * Implements the host's `app` commands, which seed, inspect and edit the shared container the
 * widgets read: sample data, shared preferences and widget images. seedSample takes one clock
 * reading and writes generated illustrations, then database objects, then preferences that look up
 * the stored words, so every day key agrees. The preference commands go through the shared suite,
 * and the ones that only read first check preferencesExist so that they create nothing. The image
 * commands get file names from image addresses through ImageService and refuse files the widgets
 * could not decode within their memory budget. They write through a temporary file that is then
 * renamed into place, and failures reach the caller as UsageError or std::runtime_error.
 */
#include "host/AppCommands.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/ImageService.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/SHA256.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DiscoveryWordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/IdentityUser.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordInCollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/TodayAnimation.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetService.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDWidgetDTO.h"
#include "host/ObjectCommands.h"
#include "host/Options.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URL.h"
#include "platform/ui/CairoPtr.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/RasterImage.h"

namespace host {

// Forty fixed entries: lemma, part-of-speech abbreviation, definition and example. Their order
// sets the day each one is word of the day in seedDatabase. The vector is built once, on the first
// call.
const std::vector<SampleWord>& sampleWords() {
    static const std::vector<SampleWord> words = {
        {"amble", "v.", "to walk slowly and without hurry",
         "We ambled along the harbour until the lamps came on."},
        {"brisk", "adj.", "quick and full of energy", "A brisk walk cleared her head before the meeting."},
        {"candor", "n.", "the quality of speaking openly and honestly",
         "His candor about the delay won the team's trust."},
        {"dapple", "v.", "to mark with small patches of light or colour",
         "Morning sun dappled the kitchen table."},
        {"ember", "n.", "a small glowing piece of wood or coal in a dying fire",
         "They sat talking until the last ember faded."},
        {"fathom", "v.", "to understand something difficult after thinking about it",
         "I could not fathom why the train left early."},
        {"gleam", "n.", "a brief or faint shine of light", "A gleam of silver caught her eye in the grass."},
        {"hearth", "n.", "the floor of a fireplace; by extension, home",
         "The whole family gathered around the hearth."},
        {"idle", "adj.", "not working or being used", "The idle boats rocked gently at the pier."},
        {"jovial", "adj.", "cheerful and friendly", "The jovial baker knew every customer's name."},
        {"kindle", "v.", "to light a fire or to stir up a feeling",
         "The old letters kindled a wish to travel again."},
        {"lull", "n.", "a short quiet period in the middle of activity",
         "During a lull in the storm we ran for the car."},
        {"meander", "v.", "to follow a winding course",
         "The path meanders through the orchard to the river."},
        {"nimble", "adj.", "quick and light in movement or thought",
         "Her nimble fingers untied the knot in seconds."},
        {"opulent", "adj.", "rich and luxurious", "The hotel lobby was opulent, all marble and velvet."},
        {"ponder", "v.", "to think about something carefully",
         "He pondered the offer over a second cup of tea."},
        {"quaint", "adj.", "attractively unusual or old-fashioned",
         "They rented a quaint cottage with a blue door."},
        {"resolve", "n.", "firm determination to do something",
         "Her resolve grew stronger with every setback."},
        {"serene", "adj.", "calm and untroubled", "The lake was serene at dawn."},
        {"tenacious", "adj.", "holding firmly to a purpose",
         "A tenacious reader, he finished the whole series."},
        {"umbrage", "n.", "a feeling of offence or annoyance",
         "She took umbrage at the suggestion that she was late."},
        {"vivid", "adj.", "bright and striking; clear in the mind",
         "I still have a vivid memory of that summer."},
        {"wistful", "adj.", "quietly longing for something past",
         "He gave a wistful look at the old photographs."},
        {"yearn", "v.", "to want something very much", "After a long winter we yearned for warm evenings."},
        {"zest", "n.", "great enthusiasm and energy", "She tackled the new language with zest."},
        {"abide", "v.", "to accept or put up with", "He could not abide a dripping tap."},
        {"bluster", "n.", "loud talk with little effect",
         "Behind the bluster he was nervous about the exam."},
        {"cascade", "n.", "a small waterfall, or a rush of many things at once",
         "A cascade of emails arrived after the holiday."},
        {"dwindle", "v.", "to become gradually smaller", "Our supplies dwindled as the hike went on."},
        {"earnest", "adj.", "serious and sincere", "The children made an earnest promise to help."},
        {"flourish", "v.", "to grow or develop well", "The herbs flourished on the sunny windowsill."},
        {"gusto", "n.", "hearty enjoyment", "They sang the chorus with great gusto."},
        {"haven", "n.", "a place of safety or rest", "The library was a haven on rainy afternoons."},
        {"inkling", "n.", "a slight suspicion or hint", "I had an inkling that the party was a surprise."},
        {"jubilant", "adj.", "feeling or showing great joy", "The jubilant fans poured onto the street."},
        {"knack", "n.", "a natural skill for doing something", "He has a knack for remembering birthdays."},
        {"linger", "v.", "to stay longer than necessary", "The smell of fresh bread lingered in the hall."},
        {"mellow", "adj.", "soft, warm and relaxed", "The evening ended with mellow music on the terrace."},
        {"nook", "n.", "a small, sheltered corner", "She read in a sunny nook by the stairs."},
        {"outlandish", "adj.", "strange and unfamiliar", "His outlandish hat drew smiles all afternoon."},
    };
    return words;
}

// The lemma and size are appended as path segments to a fixed base. For example, "amble" and
// "large" give an address ending in words/amble/large.
std::string sampleIllustrationURL(const std::string& lemma, const std::string& size) {
    return "https://images.example.com/words/" + lemma + "/" + size;
}

// A missing container root means there is no data.
bool hasSharedData() {
    const auto root = foundation::AppGroups::root();
    if (!root) return false;
    std::error_code ec;
    const auto images = *root / wotd::ImageService::imageGroupIdentifier;
    // Any entry in the image group folder counts as data, and it is found without touching the
    // database.
    if (std::filesystem::is_directory(images, ec) && !std::filesystem::is_empty(images, ec)) return true;
    // Widgets create an empty database when they read one that is missing; that holds no data yet.
    if (!std::filesystem::exists(wotd::SharedDatabaseManager::configuration().fileURL, ec)) return false;
    // Stored words, streaks, progress stages, collections or users count as data. Other classes
    // that app seed writes, such as WordObject or DefinitionObject, are not checked.
    const auto db = wotd::SharedDatabaseManager::openDatabase();
    return !db.objects<wotd::WordOfTheDay>().empty() || !db.objects<wotd::StreakObject>().empty() ||
           !db.objects<wotd::ProgressStreakObject>().empty() ||
           !db.objects<wotd::CollectionObject>().empty() || !db.objects<wotd::IdentityUser>().empty();
}

namespace {

// Refuses with UsageError anything that is not a regular file, whose size cannot be read, or that
// is larger than maxBytes. The size is checked before reading, so an oversized file is never
// loaded.
foundation::Data readFile(const std::filesystem::path& path, std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw UsageError{"not a readable file: " + path.string()};
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxBytes)
        throw UsageError{"file too large (limit " + std::to_string(maxBytes) + " bytes): " + path.string()};
    std::ifstream in(path, std::ios::binary);
    foundation::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading to the end sets eofbit, which counts as success. Any other failure state means the
    // read stopped early.
    if (!in.good() && !in.eof()) throw UsageError{"cannot read " + path.string()};
    return bytes;
}

// Writes through a temporary file in the same folder so readers never see half a file.
void writeFileAtomically(const std::filesystem::path& path, const foundation::Data& bytes) {
    // The temporary file is a fixed name beside the target. A leftover from an earlier run is
    // truncated and reused, and the rename stays within one folder.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Checked while the stream is still open, so a failed write shows in its state here.
        if (!out) throw UsageError{"cannot write " + path.string()};
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing file at `path`, so readers find either the old
    // contents or the new ones.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // Drops the temporary copy, so a failed write leaves the previous file as it was.
        std::filesystem::remove(temporary, ec);
        throw UsageError{"cannot write " + path.string()};
    }
}

// Used by the commands that write. An empty answer from AppGroups::containerURL becomes
// UsageError, unlike existingImageContainer, which only looks for the folder.
std::filesystem::path imageContainer() {
    const auto container = foundation::AppGroups::containerURL(wotd::ImageService::imageGroupIdentifier);
    if (!container) throw UsageError{"cannot create the image container"};
    return *container;
}

// This is the PNG stream callback for cairo. `closure` is the foundation::Data handed to
// cairo_surface_write_to_png_stream, and each chunk is appended in order. It never reports an
// error.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<foundation::Data*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A soft abstract picture: a two-colour gradient with a few translucent circles, all derived from the
// word so every run draws the same picture.
foundation::Data illustration(const std::string& word) {
    // A hash of the word's bytes seeds the generator below, so the same word always gives the same
    // picture.
    unsigned hash = 2166136261u;
    for (unsigned char c : word) hash = (hash ^ c) * 16777619u;
    // One linear congruential step on the 32-bit state, where unsigned arithmetic wraps modulo
    // 2^32. The top 24 bits divided by 2^24 give a value in [0, 1).
    auto next = [&hash] {
        hash = hash * 1664525u + 1013904223u;
        return static_cast<double>(hash >> 8) / static_cast<double>(1u << 24);
    };
    const int width = 600, height = 600;
    const ui::CairoPtr<cairo_surface_t> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    const ui::CairoPtr<cairo_t> context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    const double hue = next();
    // Converts HSL to RGB, with h, s and l in [0, 1]. Example with h = 0, s = 0.5, l = 0.11: a =
    // 0.055. Red has k = 0, and min(-3, 9, 1) = -3 is clamped to -1, giving 0.165. Green (k = 8)
    // and blue (k = 4) clamp to 1 and give 0.055 each, so the result is a dark red.
    auto colour = [](double h, double s, double l, double rgb[3]) {
        auto f = [&](double n) {
            const double k = std::fmod(n + h * 12, 12);
            const double a = s * std::min(l, 1 - l);
            return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
        };
        rgb[0] = f(0), rgb[1] = f(8), rgb[2] = f(4);
    };
    double a[3], b[3];
    // The low lightness of 0.11 and 0.06 keeps the background dark. The second hue lies 0.15 to
    // 0.35 further round, wrapped into [0, 1) by fmod.
    colour(hue, 0.5, 0.11, a);
    colour(std::fmod(hue + 0.15 + next() * 0.2, 1.0), 0.55, 0.06, b);
    const ui::CairoPtr<cairo_pattern_t> gradient(cairo_pattern_create_linear(0, 0, width, height));
    cairo_pattern_add_color_stop_rgb(gradient.get(), 0, a[0], a[1], a[2]);
    cairo_pattern_add_color_stop_rgb(gradient.get(), 1, b[0], b[1], b[2]);
    cairo_set_source(cr, gradient.get());
    cairo_paint(cr);
    // Six circles, each with a hue near the base, alpha from 0.25 to 0.55 and a radius from 60 to
    // 240 pixels, centred anywhere on the canvas. The order of the next() calls fixes which value
    // goes where, so reordering them changes every picture.
    for (int i = 0; i < 6; ++i) {
        double c[3];
        colour(std::fmod(hue + next() * 0.4, 1.0), 0.5, 0.1 + next() * 0.05, c);
        cairo_set_source_rgba(cr, c[0], c[1], c[2], 0.25 + next() * 0.3);
        cairo_arc(cr, next() * width, next() * height, 60 + next() * 180, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    foundation::Data bytes;
    // The status is not checked here; storeImage decodes the bytes before writing them.
    cairo_surface_write_to_png_stream(surface.get(), appendBytes, &bytes);
    return bytes;
}

// The widget image file name for an image address.
std::string widgetImageName(const std::string& urlText) {
    // Throws UsageError when the text is not a URL, or when ImageService gives no file name for
    // it.
    const auto url = foundation::URL::parse(urlText);
    if (!url) throw UsageError{"not a URL: " + urlText};
    auto name = wotd::ImageService::widgetImageFileName(*url);
    if (!name) throw UsageError{"no widget image name for URL: " + urlText};
    return std::move(*name);
}

// A sample illustration, written as generated (a PNG already of a size the widgets draw).
void storeImage(const std::string& urlText, const foundation::Data& bytes) {
    // The name is derived first, so a bad address fails before the bytes are looked at.
    const std::string name = widgetImageName(urlText);
    // Decoding here only validates the bytes, and the original bytes are written unchanged.
    if (!ui::decodeRasterImage(bytes)) throw UsageError{"not a PNG, JPEG or WebP image"};
    writeFileAtomically(imageContainer() / name, bytes);
}

// Deleter for std::unique_ptr, so the surface in encodePng is destroyed on every path, including
// the throw.
struct SurfaceDestroy {
    void operator()(cairo_surface_t* s) const noexcept { cairo_surface_destroy(s); }
};

// `image` as a PNG file: RGB when every pixel is opaque, RGBA otherwise.
foundation::Data encodePng(const ui::RasterImage& image) {
    // A pixel is opaque when its top byte is 0xFF. An image with no pixels counts as opaque.
    const bool opaque =
        std::all_of(image.argb.begin(), image.argb.end(), [](std::uint32_t px) { return px >> 24 == 0xFF; });
    // The surface wraps image.argb without copying, with a stride of width * 4 (one 32-bit word
    // per pixel), so `image` must outlive it. With RGB24, cairo ignores the top byte of each
    // pixel.
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.argb.data())),
        opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4));
    foundation::Data bytes;
    if (cairo_surface_write_to_png_stream(surface.get(), appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        throw UsageError{"cannot encode the image as PNG"};
    return bytes;
}

// Rounds to whole units of 1024 * 1024 bytes. For example, 3,500,000 bytes is about 3.34 and
// prints as "3 MB".
std::string megabytes(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// Stores a widget image the way the main application should: decoded within the memory budget the
// widgets decode under and scaled to cover ImageService::widgetImagePixels, the largest frame a widget
// draws it in, then written as PNG; what the widgets read is then always small. Nothing is written
// when the file is refused.
void storeWidgetImage(const std::string& urlText, const foundation::Data& bytes) {
    // The name comes first, so a bad address is refused before any decoding.
    const std::string name = widgetImageName(urlText);
    const ui::DecodeTarget target = wotd::ImageService::widgetImagePixels;
    // The inspection answers for the same target the decode below uses. An image over budget is
    // refused from that answer, before any decode is attempted.
    const auto info = ui::inspectRasterImage(bytes, target);
    if (!info) throw UsageError{"not a PNG, JPEG or WebP image"};
    // holdsWholeImage only changes the wording: such files must be decoded whole rather than
    // scaled while decoding, hence the advice to save them in another form.
    if (info->decodeMemory > ui::decodeMemoryBudget)
        throw UsageError{
            "the " + std::to_string(info->width) + " x " + std::to_string(info->height) +
            (info->holdsWholeImage ? " image must be decoded whole" : " image") + ", which needs about " +
            megabytes(info->decodeMemory) + ", over the " + megabytes(ui::decodeMemoryBudget) +
            " a widget may use to decode it (save it as a baseline JPEG or a non-interlaced PNG)"};
    // Uses the default DecodeLimits with the same target, so the result covers widgetImagePixels.
    // encodePng then stores it as PNG whatever the input format was.
    const auto image = ui::decodeRasterImage(bytes, {}, target);
    if (!image)
        throw UsageError{"the image does not decode (corrupt, truncated, or over 8192 pixels a side)"};
    writeFileAtomically(imageContainer() / name, encodePng(*image));
}

// Whether the shared preference suite has a file, found without creating anything on the way (reading
// commands leave a root without data as it was).
bool preferencesExist() {
    // The suite's folder is looked for directly under the root first. UserDefaults::fileURL is
    // asked only once that folder exists, and its file must exist too.
    const auto root = foundation::AppGroups::root();
    std::error_code ec;
    if (!root || !std::filesystem::is_directory(*root / wotd::Shared::suiteName, ec)) return false;
    const auto file = foundation::UserDefaults::fileURL(wotd::Shared::suiteName);  // the container exists
    return file && std::filesystem::exists(*file, ec);
}

// Gives fixed UUIDs: `group` fills four hex digits and `n` the last twelve. For example, group 2
// and n 3 give a UUID ending in 0002-0000-4000-8000-000000000003. The dereference relies on the
// formatted text always parsing.
foundation::UUID sampleUUID(int group, int n) {
    char text[37];
    std::snprintf(text, sizeof text, "5EED%04X-0000-4000-8000-%012X", group, n);
    return *foundation::UUID::parse(text);
}

// Compares a label such as "adj." with the abbreviation of every part of speech except none. A
// label that matches nothing gives none.
wotd::PartOfSpeech partOfSpeechOf(std::string_view label) {
    for (auto p : wotd::allCases<wotd::PartOfSpeech>)
        if (p != wotd::PartOfSpeech::none && wotd::abbreviation(p) == label) return p;
    return wotd::PartOfSpeech::none;
}

// Day keys counted back from now in whole 24-hour steps, as the streak and word repositories step.
std::string dayKeyBefore(foundation::Date now, int daysAgo) {
    // Example: daysAgo 2 subtracts 172800 seconds from now before formatting with wotd::shortDate.
    return wotd::shortDate(foundation::Date{now.timeIntervalSince1970 - 86400.0 * daysAgo});
}

// Streak days (days before today; 0 is today): a current run of a week with a restored day in it, a
// restorable one-day gap before it, older runs with longer gaps.
struct SampleStreakDay {
    int daysAgo;
    bool isRestored;
};
// The runs 0–6, 8–12, 15–24, 26–33 and 37–39 give 33 days, with one-day gaps at 7 and 25, a
// two-day gap at 13–14 and a three-day gap at 34–36. Days 3 and 29 are the restored ones.
std::vector<SampleStreakDay> sampleStreakDays() {
    std::vector<SampleStreakDay> days;
    auto run = [&days](int from, int to) {
        for (int d = from; d <= to; ++d) days.push_back({d, false});
    };
    run(0, 6);
    run(8, 12);
    run(15, 24);
    run(26, 33);
    run(37, 39);
    for (auto& day : days) day.isRestored = day.daysAgo == 3 || day.daysAgo == 29;
    return days;
}

// One progress-streak session over the consecutive days from oldestDaysAgo to newestDaysAgo, split into
// stages of 4, 7 and then 14 days, as the main application records them.
std::vector<wotd::ProgressStreakObject> sampleSession(foundation::Date now, foundation::UUID session,
                                                      int oldestDaysAgo, int newestDaysAgo, bool isActive) {
    std::vector<wotd::ProgressStreakObject> stages;
    const char* type = "second";
    std::int64_t goal = 4;
    // Each outer pass opens one stage and fills it with up to `goal` days, moving towards today.
    // The inner loop always takes at least the current day, so the loop ends. Example for 24 to 15
    // (ten days): "second" takes 24–21 (4 of 4, progress 1), and "third" takes 20–15 (6 of 7,
    // progress about 0.86).
    for (int day = oldestDaysAgo; day >= newestDaysAgo;) {
        wotd::ProgressStreakObject stage;
        stage.type = type;
        stage.sessionId = session;
        stage.goalDays = goal;
        stage.isActive = isActive;
        // createdDate is the key of the stage's oldest day.
        stage.createdDate = dayKeyBefore(now, day);
        for (; day >= newestDaysAgo && static_cast<std::int64_t>(stage.updateShortDates.size()) < goal; --day)
            stage.updateShortDates.push_back(dayKeyBefore(now, day));
        stage.currentDays = static_cast<std::int64_t>(stage.updateShortDates.size());
        stage.progress = std::min(1.0, static_cast<double>(stage.currentDays) / static_cast<double>(goal));
        stages.push_back(std::move(stage));
        // "third" follows "second", and every stage after that is "spark" with a goal of 14.
        if (std::string_view(type) == "second") {
            type = "third";
            goal = 7;
        } else {
            type = "spark";
            goal = 14;
        }
    }
    return stages;
}

// Removes every stored object of class T. It is called only inside seedDatabase's write block.
template <class T>
void removeAll(objectstore::Database& db) {
    db.remove(db.objects<T>());
}

// Writes the sample objects in one transaction; with `replace`, first removes every object of the
// classes written here.
void seedDatabase(foundation::Date now, bool replace) {
    const auto& words = sampleWords();
    const int dayCount = static_cast<int>(words.size());
    auto db = wotd::SharedDatabaseManager::openDatabase();
    db.write([&] {
        // Without replace, the samples are added next to whatever is stored; seedSample allows
        // that only when hasSharedData found nothing.
        if (replace) {
            removeAll<wotd::CollectionObject>(db);
            removeAll<wotd::WordInCollectionObject>(db);
            removeAll<wotd::DiscoveryWordObject>(db);
            removeAll<wotd::WordObject>(db);
            removeAll<wotd::DefinitionObject>(db);
            removeAll<wotd::WordOfTheDay>(db);
            removeAll<wotd::StreakObject>(db);
            removeAll<wotd::ProgressStreakObject>(db);
            removeAll<wotd::IdentityUser>(db);
        }
        std::vector<wotd::WordObject> dictionary;
        for (int i = 0; i < dayCount; ++i) {
            const SampleWord& sample = words[static_cast<std::size_t>(i)];
            // With 40 samples, word i is word of the day 39 − i days ago, so the last sample is
            // today's and the first is 39 days back.
            const int daysAgo = dayCount - 1 - i;
            const auto partOfSpeech = partOfSpeechOf(sample.partOfSpeech);

            wotd::WordOfTheDay word;
            word.lemma = sample.lemma;
            word.shortDate = dayKeyBefore(now, daysAgo);
            // Word ids run 1–40, word-of-the-day ids start at 7000 and definition ids at 9000,
            // each offset by i so every id is distinct.
            word.id = i + 1;
            word.wotDId = 7000 + i;
            word.definition = sample.definition;
            word.vibe = sample.example;  // the example line the large classic widget shows
            word.audioUrl = "https://audio.example.com/words/" + word.lemma + ".mp3";
            word.illustrationUrl = sampleIllustrationURL(word.lemma, "large");
            word.definitionId = 9000 + i;
            word.partOfSpeech = partOfSpeech;
            // Likes range from 12 to 101. For example, i = 3 gives 12 + 111 % 90 = 33.
            word.likes = 12 + (i * 37) % 90;
            word.wordHash = wotd::sha256(word.lemma).substr(0, 16);
            // Every fourth word (i = 0, 4, 8 and so on) is liked.
            word.likeState = i % 4 == 0 ? wotd::LikeState::liked : wotd::LikeState::none;
            word.isAvailable = true;
            // Today's word and a few older ones have not been opened yet.
            word.isOpened = daysAgo != 0 && i % 6 != 2;
            // Only opened words get an opened date, which is their own day. The unopened older
            // ones are i = 2, 8, 14 and so on.
            if (word.isOpened) word.openedShortDate = word.shortDate;
            db.add(word);

            wotd::DefinitionObject definition;
            // One definition per word, with the id being the lemma plus "-1", such as "amble-1".
            // The same definition is embedded in the dictionary entry below.
            definition.id = word.lemma + "-1";
            definition.definition = sample.definition;
            definition.example = std::string(sample.example);
            definition.partOfSpeech = partOfSpeech;
            definition.wordLemma = word.lemma;
            db.add(definition);

            wotd::WordObject entry;
            entry.lemma = word.lemma;
            entry.audioFile = word.lemma + ".mp3";
            // Difficulty is 0.2 plus 0.06 for each step of (i * 7) % 10, so it ranges from 0.2 to
            // 0.74. For example, i = 3 gives 21 % 10 = 1, which is 0.26.
            entry.difficulty = 0.2 + 0.6 * static_cast<double>((i * 7) % 10) / 10.0;
            entry.likes = word.likes;
            entry.definitions.push_back(definition);
            db.add(entry);
            // Kept in sample order, so the collection below can pick entries by index.
            dictionary.push_back(entry);
        }

        // The discovered collection: a dozen words found over the last weeks.
        wotd::CollectionObject discovered;
        discovered.uid = sampleUUID(1, 1);
        discovered.type = wotd::CollectionType::discovered;
        discovered.name = "Discovered";
        discovered.sortBy = wotd::SortBy::dateAdded;
        discovered.descending = true;
        for (int n = 0; n < 12; ++n) {
            // The indices n * 3 + 1 for n up to 11 run 1, 4, … 34, which stays within the 40
            // words.
            const wotd::WordObject& word = dictionary[static_cast<std::size_t>(n * 3 + 1)];
            wotd::DiscoveryWordObject found;
            found.lemma = word.lemma;
            found.checked = true;
            found.difficulty = word.difficulty;
            found.word = word;
            db.add(found);
            wotd::WordInCollectionObject membership;
            // Added 36 − 3n days and n hours ago: n = 0 is 36 days back and n = 11 is 3 days and
            // 11 hours back, so the date-added order follows n.
            membership.addedDate =
                foundation::Date{now.timeIntervalSince1970 - 86400.0 * (36 - n * 3) - 3600.0 * n};
            membership.wordLemma = word.lemma;
            membership.collectionId = discovered.uid;
            membership.word = word;
            db.add(membership);
            discovered.words.push_back(membership);
        }
        db.add(discovered);

        for (const SampleStreakDay& day : sampleStreakDays()) {
            wotd::StreakObject streak;
            streak.shortDate = dayKeyBefore(now, day.daysAgo);
            // Every streak day except today is marked synced.
            streak.isSynced = day.daysAgo != 0;
            streak.isRestored = day.isRestored;
            db.add(streak);
        }
        // Sessions: the active one is the current run (6 days ago to today); the last inactive one ended
        // before the gap 7 days ago, so restoring that day would join them.
        for (auto stages : {sampleSession(now, sampleUUID(2, 3), 24, 15, false),
                            sampleSession(now, sampleUUID(2, 2), 12, 8, false),
                            sampleSession(now, sampleUUID(2, 1), 6, 0, true)}) {
            // Sessions are added oldest first, and only the current one is active. From 12 to 8,
            // "second" takes 12–9 and "third" takes day 8 alone. From 6 to 0, "second" takes 6–3
            // and "third" takes 2–0, which is 3 of 7.
            for (auto& stage : stages) db.add(stage);
        }

        wotd::IdentityUser user;
        user.uuid = sampleUUID(3, 1);
        user.email = "sam.rivera@example.com";
        user.fullName = "Sam Rivera";
        // The user dates from the oldest sample day, 39 days back.
        user.createdShortDate = dayKeyBefore(now, dayCount - 1);
        user.installShortDate = user.createdShortDate;
        user.installVersion = "9.8.2";
        user.role = wotd::UserRole::user;
        user.synced = true;
        user.isLoged = true;
        user.updateProfileDate = foundation::Date{now.timeIntervalSince1970 - 86400.0 * 10};
        user.isSynced = true;
        db.add(user);
    });
}

void seedPreferences(foundation::Date now) {
    const auto db = wotd::SharedDatabaseManager::openDatabase();
    // Must run after seedDatabase, because today's word is the row whose shortDate is now's key,
    // written there with daysAgo 0.
    const auto today = db.objects<wotd::WordOfTheDay>().where("shortDate", wotd::shortDate(now)).first();
    // The random word of this hour is fixed so that every seeded container shows the same one.
    const auto random = db.objects<wotd::WordOfTheDay>().where("lemma", "meander").first();
    if (!today || !random) throw UsageError{"app seed: the sample words were not stored"};
    auto payload = [](const wotd::WordOfTheDay& word) {
        const std::string json = wotd::toJSON(wotd::WidgetService::makeWordPayload(word));
        return foundation::Data(json.begin(), json.end());
    };
    auto& suite = wotd::Shared::suite();
    // Every set and the final synchronize must succeed. The || stops at the first refusal, so
    // later keys are left unwritten and the seed fails.
    if (!suite.set(payload(*today), wotd::Shared::Keys::todayWordWidget) ||
        !suite.set(payload(*random), wotd::Shared::Keys::lockedRandomWord) ||
        !suite.set(wotd::WidgetService::hourToken(now), wotd::Shared::Keys::lockedRandomWordHourToken) ||
        !suite.set(wotd::text(wotd::TodayAnimation::autoConfetti),
                   wotd::Shared::Keys::sharedTodayAnimation) ||
        !suite.synchronize())
        throw UsageError{"app seed: the preference store refused the write"};
}

// What a stored preference is, for `app pref list`.
std::string typeName(const foundation::UserDefaults::Value& value) {
    // Any alternative other than data, string, bool and 64-bit integer is reported as double.
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, foundation::Data>)
                return "data (" + std::to_string(v.size()) + " bytes)";
            else if constexpr (std::is_same_v<T, std::string>)
                return "string";
            else if constexpr (std::is_same_v<T, bool>)
                return "bool";
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return "integer";
            else
                return "double";
        },
        value);
}

// The image container's folder when it exists (nothing is created on the way).
std::optional<std::filesystem::path> existingImageContainer() {
    const auto root = foundation::AppGroups::root();
    std::error_code ec;
    if (!root || !std::filesystem::is_directory(*root / wotd::ImageService::imageGroupIdentifier, ec))
        return std::nullopt;
    return *root / wotd::ImageService::imageGroupIdentifier;
}

// The stored file name for an illustration address, or the name itself when it is one.
std::string imageFileName(const std::string& urlOrName) {
    // Text that parses as a URL is always treated as an address. Anything else must be a bare
    // name: not empty, not starting with '.' (which rules out "." and "..") and without '/'.
    if (const auto url = foundation::URL::parse(urlOrName)) {
        if (const auto name = wotd::ImageService::widgetImageFileName(*url)) return *name;
        throw UsageError{"no widget image name for URL: " + urlOrName};
    }
    if (urlOrName.empty() || urlOrName.front() == '.' || urlOrName.find('/') != std::string::npos)
        throw UsageError{"not a URL or a widget image name: " + urlOrName};
    return urlOrName;
}

}  // namespace

int execute(const SeedSample& command, CommandContext& context) {
    // Delegates to seedSample with the context's output stream.
    return seedSample(command, context.out);
}

int seedSample(const SeedSample& command, std::ostream& out) {
    const auto root = foundation::AppGroups::root();
    if (!root) throw UsageError{"app seed: no container root (give --containers)"};
    // The replace flag, named --force in the message, both allows seeding over existing data and
    // makes seedDatabase clear the sample classes first.
    if (hasSharedData() && !command.replace)
        throw UsageError{"app seed: " + root->string() +
                         " already holds shared data (use --force to replace the sample data)"};
    const auto& words = sampleWords();
    // One clock reading serves images, database and preferences, so every day key and the hour
    // token agree.
    const foundation::Date now = foundation::Clock::now();
    // Images are written before the database changes, so a refused image stops the seed with the
    // database untouched.
    for (const SampleWord& word : words)
        storeImage(sampleIllustrationURL(word.lemma), illustration(word.lemma));
    seedDatabase(now, command.replace);
    // Must follow seedDatabase, whose words it looks up.
    seedPreferences(now);
    out << "seeded " << words.size() << " days of words, illustrations, streaks and preferences under "
        << root->string() << '\n';
    return 0;
}

int execute(const SetPreference& command, CommandContext& context) {
    auto& suite = wotd::Shared::suite();
    bool written = false;
    std::string what;
    // Writes the first value present among text, flag and data file. With none present, `written`
    // stays false and the command fails with runtime_error.
    if (command.text) {
        written = suite.set(*command.text, command.key);
        what = "a string of " + std::to_string(command.text->size()) + " bytes";
    } else if (command.flag) {
        written = suite.set(*command.flag, command.key);
        what = *command.flag ? "true" : "false";
    } else if (command.dataFile) {
        // Data files are capped at 16 << 20 bytes (16 MiB).
        const foundation::Data bytes = readFile(*command.dataFile, 16u << 20);
        written = suite.set(bytes, command.key);
        what = std::to_string(bytes.size()) + " bytes of " + command.dataFile->string();
    }
    if (!written) throw std::runtime_error("app pref set: the preference store refused the write");
    context.out << "set " << command.key << " to " << what << '\n';
    return 0;
}

int execute(const GetPreference& command, CommandContext& context) {
    // Without a preference file nothing is read, so the command creates nothing and fails as it
    // would for a missing key.
    const auto value = preferencesExist() ? wotd::Shared::suite().object(command.key) : std::nullopt;
    if (!value) throw UsageError{"app pref get: no value for " + command.key};
    std::ostream& out = context.out;
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Data is written raw, byte for byte, before the newline below. Other values go
            // through operator<<.
            if constexpr (std::is_same_v<T, foundation::Data>)
                out.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size()));
            else if constexpr (std::is_same_v<T, bool>)
                out << (v ? "true" : "false");
            else
                out << v;
        },
        *value);
    out << '\n';
    return 0;
}

int execute(const ListPreferences&, CommandContext& context) {
    // When there is no preference file, the command prints nothing and succeeds.
    if (!preferencesExist()) return 0;
    auto& suite = wotd::Shared::suite();
    for (const std::string& key : suite.keys()) {
        if (const auto value = suite.object(key)) context.out << key << '\t' << typeName(*value) << '\n';
    }
    return 0;
}

int execute(const DeletePreference& command, CommandContext& context) {
    // A missing file or key is a UsageError; a refused removal is a runtime_error.
    if (!preferencesExist() || !wotd::Shared::suite().object(command.key))
        throw UsageError{"app pref delete: no value for " + command.key};
    if (!wotd::Shared::suite().removeObject(command.key))
        throw std::runtime_error("app pref delete: the preference store refused the write");
    context.out << "deleted " << command.key << '\n';
    return 0;
}

int execute(const AddImage& command, CommandContext& context) {
    // The input is capped at the default DecodeLimits maxBytes. For a URL, imageFileName gives the
    // same name that storeWidgetImage stored under.
    storeWidgetImage(command.url, readFile(command.file, ui::DecodeLimits{}.maxBytes));
    context.out << "stored " << command.file.string() << " as " << imageFileName(command.url) << " in "
                << imageContainer().string() << '\n';
    return 0;
}

int execute(const ListImages&, CommandContext& context) {
    // Without an image container, nothing is listed and nothing is created.
    const auto container = existingImageContainer();
    if (!container) return 0;
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(*container)) {
        std::error_code ec;
        if (entry.is_regular_file(ec))
            files.emplace_back(entry.path().filename().string(), entry.file_size(ec));
    }
    // Only regular files are listed, sorted by file name.
    std::sort(files.begin(), files.end());
    for (const auto& [name, size] : files) context.out << name << '\t' << size << " bytes\n";
    return 0;
}

int execute(const RemoveImage& command, CommandContext& context) {
    // The name is checked before the container is looked up, so a bad address or name fails even
    // when no images are stored.
    const std::string name = imageFileName(command.urlOrName);
    const auto container = existingImageContainer();
    std::error_code ec;
    if (!container || !std::filesystem::is_regular_file(*container / name, ec))
        throw UsageError{"app image remove: no widget image " + name};
    if (!std::filesystem::remove(*container / name, ec))
        throw std::runtime_error("app image remove: cannot remove " + (*container / name).string() + ": " +
                                 ec.message());
    context.out << "removed " << name << '\n';
    return 0;
}

}  // namespace host
