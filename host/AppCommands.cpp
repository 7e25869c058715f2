#include "host/AppCommands.h"

#include <cairo.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include "ReriDaRerOzuZuzeziRorovodez/services/ImageService.h"
#include "ReriDaRerOzuZuzeziRorovodez/views/TodayAnimation.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDWidgetDTO.h"
#include "host/Options.h"
#include "platform/foundation/AppGroups.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ISO8601.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URL.h"
#include "platform/ui/RasterImage.h"

namespace host {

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

std::string sampleIllustrationURL(const std::string& lemma) {
    return "https://images.example.com/words/" + lemma + "/widget";
}

namespace {

std::string dayKey(foundation::Date date) {
    return foundation::formatISO8601(date, foundation::TimeZone::current()).substr(0, 10);
}

foundation::Data readFile(const std::filesystem::path& path, std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw UsageError{"not a readable file: " + path.string()};
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxBytes)
        throw UsageError{"file too large (limit " + std::to_string(maxBytes) + " bytes): " + path.string()};
    std::ifstream in(path, std::ios::binary);
    foundation::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) throw UsageError{"cannot read " + path.string()};
    return bytes;
}

// Writes through a temporary file in the same folder so readers never see half a file.
void writeFileAtomically(const std::filesystem::path& path, const foundation::Data& bytes) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw UsageError{"cannot write " + path.string()};
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        throw UsageError{"cannot write " + path.string()};
    }
}

std::filesystem::path imageContainer() {
    const auto container = foundation::AppGroups::containerURL(wotd::ImageService::imageGroupIdentifier);
    if (!container) throw UsageError{"cannot create the image container"};
    return *container;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<foundation::Data*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A soft abstract picture: a two-colour gradient with a few translucent circles, all derived from the
// word so every run draws the same picture.
foundation::Data illustration(const std::string& word) {
    unsigned hash = 2166136261u;
    for (unsigned char c : word) hash = (hash ^ c) * 16777619u;
    auto next = [&hash] {
        hash = hash * 1664525u + 1013904223u;
        return static_cast<double>(hash >> 8) / static_cast<double>(1u << 24);
    };
    const int width = 600, height = 600;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    const double hue = next();
    auto colour = [](double h, double s, double l, double rgb[3]) {
        auto f = [&](double n) {
            const double k = std::fmod(n + h * 12, 12);
            const double a = s * std::min(l, 1 - l);
            return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
        };
        rgb[0] = f(0), rgb[1] = f(8), rgb[2] = f(4);
    };
    double a[3], b[3];
    colour(hue, 0.55, 0.55, a);
    colour(std::fmod(hue + 0.15 + next() * 0.2, 1.0), 0.6, 0.35, b);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, a[0], a[1], a[2]);
    cairo_pattern_add_color_stop_rgb(gradient, 1, b[0], b[1], b[2]);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    for (int i = 0; i < 6; ++i) {
        double c[3];
        colour(std::fmod(hue + next() * 0.4, 1.0), 0.5, 0.5 + next() * 0.3, c);
        cairo_set_source_rgba(cr, c[0], c[1], c[2], 0.25 + next() * 0.3);
        cairo_arc(cr, next() * width, next() * height, 60 + next() * 180, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    foundation::Data bytes;
    cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return bytes;
}

void storeImage(const std::string& urlText, const foundation::Data& bytes) {
    const auto url = foundation::URL::parse(urlText);
    if (!url) throw UsageError{"not a URL: " + urlText};
    const auto name = wotd::ImageService::widgetImageFileName(*url);
    if (!name) throw UsageError{"no widget image name for URL: " + urlText};
    if (!ui::decodeRasterImage(bytes)) throw UsageError{"not a PNG, JPEG or WebP image"};
    writeFileAtomically(imageContainer() / *name, bytes);
}

int prefCommand(const std::vector<std::string>& arguments, std::ostream& out) {
    if (arguments.size() < 2) throw UsageError{"usage: app pref set KEY VALUE-OPTION | app pref get KEY"};
    const std::string& key = arguments[1];
    if (key.empty()) throw UsageError{"app pref: empty KEY"};
    if (arguments[0] == "get") {
        if (arguments.size() != 2) throw UsageError{"app pref get: unexpected argument " + arguments[2]};
        const auto value = wotd::Shared::suite().object(key);
        if (!value) throw UsageError{"app pref get: no value for " + key};
        std::visit(
            [&out](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, foundation::Data>)
                    out.write(reinterpret_cast<const char*>(v.data()),
                              static_cast<std::streamsize>(v.size()));
                else if constexpr (std::is_same_v<T, bool>)
                    out << (v ? "true" : "false");
                else
                    out << v;
            },
            *value);
        out << '\n';
        return 0;
    }
    if (arguments[0] != "set") throw UsageError{"app pref: unknown subcommand " + arguments[0]};
    if (arguments.size() != 4)
        throw UsageError{"app pref set: give KEY and exactly one of --string, --data-file, --bool"};
    const std::string& option = arguments[2];
    const std::string& text = arguments[3];
    bool written = false;
    if (option == "--string") {
        written = wotd::Shared::suite().set(text, key);
    } else if (option == "--bool") {
        if (text != "true" && text != "false")
            throw UsageError{"--bool: expected true or false, got " + text};
        written = wotd::Shared::suite().set(text == "true", key);
    } else if (option == "--data-file") {
        written = wotd::Shared::suite().set(readFile(text, 16u << 20), key);
    } else {
        throw UsageError{"app pref set: unknown option " + option};
    }
    if (!written) throw UsageError{"app pref set: the preference store refused the write"};
    return 0;
}

int seed(std::ostream& out) {
    const auto& words = sampleWords();
    const foundation::Date now = foundation::Clock::now();
    for (const SampleWord& word : words)
        storeImage(sampleIllustrationURL(word.lemma), illustration(word.lemma));
    const SampleWord& today = words.back();
    const wotd::WotDWidgetDTO dto{today.lemma,        sampleIllustrationURL(today.lemma),
                                  today.partOfSpeech, today.definition,
                                  dayKey(now),        ""};
    const std::string json = wotd::toJSON(dto);
    auto& suite = wotd::Shared::suite();
    if (!suite.set(foundation::Data(json.begin(), json.end()), wotd::Shared::Keys::todayWordWidget) ||
        !suite.set(wotd::text(wotd::TodayAnimation::autoConfetti), wotd::Shared::Keys::sharedTodayAnimation))
        throw UsageError{"app seed: the preference store refused the write"};
    out << "seeded " << words.size() << " words and illustrations under "
        << foundation::AppGroups::root()->string() << '\n';
    return 0;
}

}  // namespace

int runApp(const std::vector<std::string>& arguments, std::ostream& out) {
    if (arguments.empty()) throw UsageError{"app: missing subcommand (seed, pref, image)"};
    const std::string& sub = arguments[0];
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (sub == "seed") {
        if (!rest.empty()) throw UsageError{"app seed: unexpected argument " + rest[0]};
        return seed(out);
    }
    if (sub == "pref") return prefCommand(rest, out);
    if (sub == "image") {
        if (rest.size() != 3 || rest[0] != "add") throw UsageError{"usage: app image add URL FILE"};
        storeImage(rest[1], readFile(rest[2], wotd::ImageService::maxWidgetImageBytes));
        return 0;
    }
    if (sub == "put" || sub == "get" || sub == "delete")
        throw UsageError{"app " + sub + ": the persisted classes are not available in this build"};
    throw UsageError{"app: unknown subcommand " + sub};
}

}  // namespace host
