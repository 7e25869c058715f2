// Every widget meets broken, hostile or oversized shared data: each request is answered with the
// defined fallbacks, every view renders, and nothing in the shared containers is modified.

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/progress/DayKeys.h"
#include "ReriDaRerOzuZuzeziRorovodez/progress/WordOfTheDayRepository.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/SHA256.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/StreakObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordInCollectionObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordObject.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/WordOfTheDay.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ClassicEntry.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/DiscoverEntry.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetService.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDEntry.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Painter.h"
#include "tests/reliability/ReliabilityTestSupport.h"

namespace wotd::reliability {
namespace {

void execSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string bigEndian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A PNG signature and header declaring width × height, followed by a few bytes of nothing.
std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    const std::string ihdr =
        "IHDR" + bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + ihdr + bigEndian(crc32(ihdr)) +
           std::string(64, '\0');
}

// A real, decodable PNG of one colour: most of a multi-megapixel picture is redundant, so the file is
// small while decoding it at full size would need tens of megabytes.
std::string largePng(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.2, 0.5, 0.8);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string out;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(surface);
    return out;
}

// Image addresses point at a closed local port, so the card view's fetch fallback fails at once.
std::string imageAddress(const std::string& lemma) {
    return "http://127.0.0.1:9/words/" + lemma + "/widget";
}

class BadSharedDataTest : public ReliabilityTest {
  public:
    const std::vector<std::string> lemmas = {"today", "yesterday", "before", "earlier", "oldest"};

    // Today's word and four older ones with image files, a week of streak days, an active progress
    // streak and a discovered collection of three words: a container in which every view has content.
    void populate() {
        std::vector<WordOfTheDay> words;
        for (std::size_t i = 0; i < lemmas.size(); ++i) {
            WordOfTheDay w;
            w.lemma = lemmas[i];
            w.shortDate =
                shortDate(foundation::Clock::now().addingTimeInterval(-86400.0 * static_cast<double>(i)));
            w.definition = "the meaning of " + lemmas[i];
            w.illustrationUrl = imageAddress(lemmas[i]);
            w.partOfSpeech = PartOfSpeech::noun;
            w.isOpened = i % 2 == 0;
            words.push_back(w);
            writeBytes(imageContainer() / (lemmas[i] + "_widget.png"), largePng(40, 30));
        }
        store(words);
        std::vector<StreakObject> streaks(5);
        for (std::size_t i = 0; i < streaks.size(); ++i) streaks[i].shortDate = words[i].shortDate;
        store(streaks);
        ProgressStreakObject session;
        session.type = "second";
        session.sessionId = foundation::UUID::random();
        session.isActive = true;
        session.createdDate = words[4].shortDate;
        for (auto it = words.rbegin(); it != words.rend(); ++it)
            session.updateShortDates.push_back(it->shortDate);
        store(session);
        discovered({"compunction", "halcyon", "adulterate"});
    }

    // Closes the preference suite's connection: the suite follows the containers to another folder and
    // back, so its next use opens whatever file is then in place.
    void closeSuite() {
        world_->setContainers(root_ / "elsewhere");
        (void)Shared::suite().keys();
        world_->setContainers(root_);
    }

    void discovered(const std::vector<std::string>& found) {
        auto db = SharedDatabaseManager::openDatabase();
        db.write([&] {
            CollectionObject c;
            c.uid = foundation::UUID::random();
            c.type = CollectionType::discovered;
            for (const auto& lemma : found) {
                DefinitionObject d;
                d.id = lemma + "-0";
                d.definition = "what " + lemma + " means";
                d.partOfSpeech = PartOfSpeech::adjective;
                d.wordLemma = lemma;
                db.add(d);
                WordObject w;
                w.lemma = lemma;
                w.definitions.push_back(d);
                db.add(w);
                WordInCollectionObject m;
                m.collectionId = c.uid;
                m.wordLemma = lemma;
                m.word = w;
                db.add(m);
                c.words.push_back(m);
            }
            db.add(c);
        });
    }

    // Leaves the database in its final form on disk (no write-ahead log beside it).
    void checkpoint() { execSql(databaseFile(), "PRAGMA wal_checkpoint(TRUNCATE)"); }

    // The bytes that must not change: the database file and the image container.
    std::map<std::string, std::string> protectedBytes() const {
        auto out = treeBytes(imageContainer());
        if (fs::is_regular_file(databaseFile())) out["<database>"] = fileBytes(databaseFile());
        return out;
    }
};

// Asks every widget of the bundle for a placeholder, a snapshot and a timeline in every family it
// supports, and (unless `render` is false) renders each timeline entry at scale 3 at the family's size on
// the default device.
// Returns the problems found (empty when every request was answered and every view rendered).
struct Answers {
    std::vector<std::string> problems;
    std::vector<WotDEntry> wordOfTheDay;
    std::vector<ClassicEntry> classic;
    std::vector<DiscoverEntry> discover;
    int requests = 0, renders = 0;
};

Answers askEveryWidget(bool render = true) {
    Answers out;
    const auto bundle = WidgetBundle_new{}.body();
    const ui::DeviceProfile& device = ui::DeviceProfile::defaultProfile();
    for (const auto& widget : bundle.widgets) {
        for (auto family : widget.supportedFamilies()) {
            const std::string where = widget.kind() + " " + std::string(widgethost::name(family));
            const auto size = device.widgetSize(std::string(widgethost::name(family)));
            const widgethost::TimelineProviderContext context{.family = family,
                                                              .displaySize = size.value_or(ui::Size{})};
            const auto intent = widget.makeIntent();
            for (const auto& answer : {widget.placeholder(context), widget.snapshot(*intent, context),
                                       widget.timeline(*intent, context)}) {
                ++out.requests;
                if (!answer.answered() || answer.entries.size() != 1) {
                    out.problems.push_back(where + " " + std::string(widgethost::name(answer.request)) +
                                           ": " + std::string(widgethost::name(answer.status)) + " " +
                                           answer.error);
                    continue;
                }
                const auto& entry = answer.entries[0];
                if (auto* e = entry.get<WotDEntry>()) out.wordOfTheDay.push_back(*e);
                if (auto* e = entry.get<ClassicEntry>()) out.classic.push_back(*e);
                if (auto* e = entry.get<DiscoverEntry>()) out.discover.push_back(*e);
                if (!render || answer.request != widgethost::RequestKind::timeline) continue;
                ui::Environment environment;
                environment.family = std::string(widgethost::name(family));
                environment.size = size.value_or(ui::Size{170, 170});
                try {
                    const auto element = widget.render(entry, environment);
                    if (!element) {
                        out.problems.push_back(where + ": no view");
                        continue;
                    }
                    const ui::LayoutNode tree = ui::layoutWidget(*element, widget.environment(environment));
                    const foundation::Data png = ui::render(tree, {.scale = 3});
                    if (png.size() < 8) out.problems.push_back(where + ": empty picture");
                    ++out.renders;
                } catch (const std::exception& e) {
                    out.problems.push_back(where + ": rendering threw " + e.what());
                }
            }
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const auto& p : problems) out += p + "\n";
    return out;
}

void expectStorageFallbacks(const Answers& answers) {
    const std::vector<WidgetWord> fillers(5, WordOfTheDayRepository::fillerWord());
    for (const auto& e : answers.wordOfTheDay) {
        EXPECT_EQ(e.words, fillers);
        EXPECT_EQ(e.userStreakCount, 0);
        EXPECT_EQ(e.hint, (WotDEntry::Hint{ProgressStreakType::second, std::nullopt}));
        for (const auto& cell : e.streakGrid) EXPECT_FALSE(cell.streak) << cell.shortDate;
    }
    for (const auto& e : answers.classic) EXPECT_EQ(e.word, fallbackWordPayload());
    // Placeholder and snapshot of the discover widget show the sample words; only timelines read storage.
    for (const auto& e : answers.discover) {
        if (e.discoveredCount != 32) {
            EXPECT_TRUE(e.words.empty());
            EXPECT_EQ(e.discoveredCount, 0);
        }
    }
}

struct Case {
    const char* name;
    void (*breakIt)(BadSharedDataTest&);
    void (*expect)(const Answers&);
};

// One kind of bad shared data per case; each is run by its own test below.
const Case badData[] = {
    {"garbage bytes instead of a database",
     [](BadSharedDataTest& t) { writeBytes(t.databaseFile(), "not a database" + std::string(9000, '\x7f')); },
     expectStorageFallbacks},
    {"a database cut off after its first pages",
     [](BadSharedDataTest& t) {
         t.populate();
         t.checkpoint();
         const std::string bytes = fileBytes(t.databaseFile());
         writeBytes(t.databaseFile(), bytes.substr(0, bytes.size() / 3));
     },
     nullptr},
    {"a database whose pages are overwritten in the middle",
     [](BadSharedDataTest& t) {
         t.populate();
         t.checkpoint();
         std::string bytes = fileBytes(t.databaseFile());
         for (std::size_t i = bytes.size() / 4; i < bytes.size() * 3 / 4; i += 7)
             bytes[i] = static_cast<char>(i);
         writeBytes(t.databaseFile(), bytes);
     },
     nullptr},
    {"a database from a newer version",
     [](BadSharedDataTest& t) {
         fs::create_directories(t.container());
         execSql(t.databaseFile(),
                 "CREATE TABLE WordOfTheDay(_key INTEGER PRIMARY KEY, lemma TEXT); "
                 "INSERT INTO WordOfTheDay(lemma) VALUES ('future'); PRAGMA user_version = 36;");
     },
     expectStorageFallbacks},
    {"a directory where the database file belongs",
     [](BadSharedDataTest& t) { fs::create_directories(t.databaseFile()); }, expectStorageFallbacks},
    {"raw enumeration values without a case and values of the wrong type",
     [](BadSharedDataTest& t) {
         t.populate();
         execSql(t.databaseFile(),
                 "UPDATE WordOfTheDay SET partOfSpeech = 99, likeState = -7; "
                 "UPDATE WordOfTheDay SET isOpened = 'maybe', definition = x'00ff' WHERE lemma = "
                 "'yesterday'; "
                 "UPDATE WordOfTheDay SET lemma = 12345 WHERE lemma = 'before'; "
                 "UPDATE DefinitionObject SET partOfSpeech = 1000; "
                 "UPDATE ProgressStreakObject SET type = 'bogus', progress = 'x'; "
                 "UPDATE CollectionObject SET sortBy = 'sideways', color = 'red'; "
                 "UPDATE StreakObject SET isRestored = 7;");
     },
     [](const Answers& a) {
         for (const auto& e : a.wordOfTheDay) {
             for (const auto& w : e.words) EXPECT_EQ(w.partOfSpeech, PartOfSpeech::none) << w.lemma;
         }
     }},
    {"a discovered collection of a raw type without a case",
     [](BadSharedDataTest& t) {
         t.populate();
         execSql(t.databaseFile(), "UPDATE CollectionObject SET type = 42");
     },
     [](const Answers& a) {
         for (const auto& e : a.discover) {
             if (e.discoveredCount != 32) {
                 EXPECT_EQ(e.discoveredCount, 0);
             }
         }
     }},
    // A quarter of a megabyte already takes every text far past what any view can draw; larger texts
    // only make the shrink-to-fit search slower (a megabyte took minutes under the sanitizers).
    {"quarter megabyte texts in every word",
     [](BadSharedDataTest& t) {
         t.populate();
         const std::string huge(1 << 18, 'm');
         execSql(t.databaseFile(), "UPDATE WordOfTheDay SET lemma = lemma || '" + huge + "', definition = '" +
                                       huge + "', vibe = '" + huge +
                                       "'; "
                                       "UPDATE DefinitionObject SET definition = '" +
                                       huge + "';");
     },
     [](const Answers& a) {
         for (const auto& e : a.classic) EXPECT_GT(e.word.lemma.size(), 1u << 18);
     }},
    {"thousands of discovered words",
     [](BadSharedDataTest& t) {
         std::vector<std::string> many;
         for (int i = 0; i < 5000; ++i) many.push_back("found" + std::to_string(i));
         t.discovered(many);
     },
     [](const Answers& a) {
         for (const auto& e : a.discover) {
             if (e.discoveredCount == 32) continue;
             EXPECT_EQ(e.discoveredCount, 3);
             EXPECT_EQ(e.words.size(), 3u);
         }
     }},
    {"image files that are not images, enormous, or not files",
     [](BadSharedDataTest& t) {
         t.populate();
         writeBytes(t.imageContainer() / "today_widget.png", "GIF89a" + std::string(4000, 'x'));
         writeBytes(t.imageContainer() / "yesterday_widget.png", pngHeaderOnly(100000, 100000));
         writeBytes(t.imageContainer() / "before_widget.png", std::string(12 << 20, '\x89'));
         writeBytes(t.imageContainer() / "earlier_widget.png", largePng(6000, 4000));
         fs::remove(t.imageContainer() / "oldest_widget.png");
         fs::create_directories(t.imageContainer() / "oldest_widget.png");
     },
     nullptr},
};

class BadSharedDataCase : public BadSharedDataTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BadSharedDataCase, EveryRequestIsAnsweredAndNothingIsModified) {
    const Case& c = GetParam();
    c.breakIt(*this);
    // The discover provider creates its own (unused) store once, when the catalogue is built.
    (void)WidgetBundle_new{}.body();
    const auto before = protectedBytes();
    const Answers answers = askEveryWidget();
    EXPECT_TRUE(answers.problems.empty()) << joined(answers.problems);
    EXPECT_EQ(answers.renders, 11);
    if (c.expect) c.expect(answers);
    EXPECT_TRUE(protectedBytes() == before) << "the shared data was modified";
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadSharedDataCase, ::testing::ValuesIn(badData),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             bool upper = true;
                             for (const char* p = info.param.name; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) {
                                     name +=
                                         upper
                                             ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p)))
                                             : *p;
                                     upper = false;
                                 } else {
                                     upper = true;
                                 }
                             }
                             return name;
                         });

TEST_F(BadSharedDataTest, PayloadsOfEveryWrongShapeGiveTheFallbackWord) {
    const std::string wrong[] = {
        "",
        "not json",
        "[]",
        "null",
        "\"a string\"",
        R"({"lemma":"l"})",
        R"({"lemma":1,"illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":"","vibe":""})",
        R"({"lemma":null,"illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":"","vibe":""})",
        R"({"lemma":"l","illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":"","vibe":""}{})",
        std::string(R"({"lemma":")") + std::string(3, '\xff') +
            R"(","illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":"","vibe":""})",
        std::string(100000, '[') + std::string(100000, ']'),
        std::string(2 << 20, ' ') + "{",
    };
    const std::string token = WidgetService::hourToken(foundation::Clock::now());
    for (const auto& payload : wrong) {
        SCOPED_TRACE(payload.substr(0, 80));
        // No word in storage, so nothing replaces the stored payloads; the random word's token is current.
        for (auto key : {Shared::Keys::todayWordWidget, Shared::Keys::lockedRandomWord})
            ASSERT_TRUE(Shared::suite().set(foundation::Data(payload.begin(), payload.end()), key));
        ASSERT_TRUE(Shared::suite().set(token, Shared::Keys::lockedRandomWordHourToken));
        const Answers answers = askEveryWidget(false);
        EXPECT_TRUE(answers.problems.empty()) << joined(answers.problems);
        ASSERT_FALSE(answers.classic.empty());
        for (const auto& e : answers.classic) EXPECT_EQ(e.word, fallbackWordPayload());
        const auto stored = Shared::suite().data(Shared::Keys::lockedRandomWord);
        EXPECT_EQ(stored, foundation::Data(payload.begin(), payload.end())) << "a payload was rewritten";
    }
}

// What the child of a read-only test saw, as an exit code: 0 when every request was answered, every
// view rendered, and the words are `expected` (the stored words, or the storage fallbacks when nothing can
// be read); 1 to 5 name what went wrong.
int checkReadOnlyAnswers(const std::vector<std::string>& lemmas, bool storedWordsExpected) {
    // Give up root so that permissions apply. The parent closed its suite handle before the fork.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 90;
    const Answers answers = askEveryWidget();
    for (const auto& p : answers.problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!answers.problems.empty()) return 1;
    if (answers.renders != 11) return 2;
    for (const auto& e : answers.wordOfTheDay) {
        std::vector<std::string> shown;
        for (const auto& w : e.words) shown.push_back(w.lemma);
        const std::vector<std::string> fillers(5, WordOfTheDayRepository::fillerWord().lemma);
        if (shown != (storedWordsExpected ? lemmas : fillers)) {
            for (const auto& l : shown) std::fprintf(stderr, "shown: \"%s\"\n", l.c_str());
            return 3;
        }
        if (e.streakGrid.size() != 7) return 4;
    }
    // The classic and lock-screen widgets show the payloads stored in the (equally read-only) suite.
    for (const auto& e : answers.classic) {
        if (std::find(lemmas.begin(), lemmas.end(), e.word.lemma) == lemmas.end()) {
            std::fprintf(stderr, "classic: \"%s\"\n", e.word.lemma.c_str());
            return 5;
        }
    }
    return 0;
}

TEST_F(BadSharedDataTest, ReadOnlyContainersAreReadAndLeftUntouched) {
    struct ReadOnlyCase {
        const char* name;
        bool oldVersion;
    };
    for (const ReadOnlyCase c :
         {ReadOnlyCase{"a current database", false}, ReadOnlyCase{"a database at version 30", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        populate();
        (void)WidgetBundle_new{}.body();
        WidgetService::refreshTodayWordWidget(false);
        WidgetService::refreshLockedRandomWord(false);
        ASSERT_EQ(Shared::todayWordWidget().value_or(fallbackWordPayload()).lemma, lemmas.front());
        ASSERT_TRUE(Shared::lockedRandomWord());
        // Closing the suite's last connection (its root moves) leaves it, like the database, a file in
        // write-ahead-log mode without its log and log index: SQLite cannot read such a file read-only
        // unless it may create the index, or is told the file is immutable.
        closeSuite();
        checkpoint();
        if (c.oldVersion) {
            execSql(databaseFile(), "PRAGMA user_version = 30");
            // This process may keep a connection to the file, so that close was not the last one and
            // left the change in the log: move it into the file before the log goes.
            checkpoint();
        }
        for (const char* suffix : {"-wal", "-shm"}) fs::remove(databaseFile().string() + suffix);
        const auto suite = foundation::UserDefaults::fileURL(Shared::suiteName);
        ASSERT_TRUE(suite);
        ASSERT_FALSE(fs::exists(suite->string() + "-shm"));
        const auto before = protectedBytes();
        const std::string suiteBefore = fileBytes(*suite);

        // Everything readable, nothing writable: the directories 0555, the files 0444. Root ignores
        // permissions, so the requests run in a child that gives up root for an unprivileged user.
        for (const auto& e : fs::recursive_directory_iterator(root_))
            fs::permissions(e.path(), e.is_directory() ? fs::perms(0555) : fs::perms(0444));
        fs::permissions(root_, fs::perms(0555));
        // A file at version 30 needs a migration, which a read-only container cannot take: the
        // storage fallbacks. The current file shows its words, newest first.
        const pid_t child = startChild([&] { return checkReadOnlyAnswers(lemmas, !c.oldVersion); });
        EXPECT_EQ(waitChild(child), 0);
        for (const auto& e : fs::recursive_directory_iterator(root_))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_TRUE(protectedBytes() == before) << "the shared data was modified";
        EXPECT_EQ(fileBytes(*suite), suiteBefore) << "the preference suite was modified";
        EXPECT_FALSE(fs::exists(databaseFile().string() + "-wal"));
    }
}

TEST_F(BadSharedDataTest, ReadingARollbackJournalDatabaseLeavesItsBytesAndMode) {
    // Written by another process, so that the requests below come to the file as a fresh extension does.
    ASSERT_EQ(waitChild(startChild([this] {
                  populate();
                  (void)WidgetBundle_new{}.body();
                  return 0;
              })),
              0);
    checkpoint();
    // As another program that keeps the default journal would leave the file.
    execSql(databaseFile(), "PRAGMA journal_mode = DELETE");
    const auto digest = [&] {
        const std::string bytes = fileBytes(databaseFile());
        return sha256(foundation::Data(bytes.begin(), bytes.end()));
    };
    const std::string before = digest();
    // Header bytes 18 and 19 are 1 in rollback-journal mode and 2 in WAL mode, so equal digests also
    // mean an unchanged mode.
    ASSERT_EQ(fileBytes(databaseFile()).substr(18, 2), std::string("\x01\x01"));

    const pid_t child = startChild([] {
        const Answers answers = askEveryWidget();
        for (const auto& p : answers.problems) std::fprintf(stderr, "%s\n", p.c_str());
        return answers.problems.empty() && answers.renders == 11 ? 0 : 1;
    });
    EXPECT_EQ(waitChild(child), 0);
    EXPECT_EQ(digest(), before) << "a widget request changed the database file";
    EXPECT_FALSE(fs::exists(databaseFile().string() + "-wal"));
}

// What sits where a shared file belongs may be no file at all, or a link out of the container. Nothing
// of it is opened: no request waits on a FIFO, nothing is read from or created outside the container,
// and the widgets answer with their fallbacks.
TEST_F(BadSharedDataTest, FifosAndLinksWhereSharedFilesBelongAreNotOpened) {
    const fs::path outside = root_ / ".." / (root_.filename().string() + "-outside");
    struct HostileCase {
        const char* name;
        void (*place)(BadSharedDataTest& t, const fs::path& outside);
        bool storedWords;  // the database's words are shown (else the storage fallbacks)
    };
    const HostileCase cases[] = {
        {"a FIFO where the database belongs",
         [](BadSharedDataTest& t, const fs::path&) {
             fs::create_directories(t.container());
             ASSERT_EQ(::mkfifo(t.databaseFile().c_str(), 0600), 0);
         },
         false},
        {"a link to nothing where the database belongs",
         [](BadSharedDataTest& t, const fs::path& outside) {
             fs::create_directories(t.container());
             fs::create_symlink(outside / "created-through-link.sqlite", t.databaseFile());
         },
         false},
        {"a link to a database outside the container",
         [](BadSharedDataTest& t, const fs::path& outside) {
             t.populate();
             t.checkpoint();
             fs::rename(t.databaseFile(), outside / "real.sqlite");
             fs::create_symlink(outside / "real.sqlite", t.databaseFile());
         },
         false},
        {"a link to a database elsewhere in the container",
         [](BadSharedDataTest& t, const fs::path&) {
             t.populate();
             t.checkpoint();
             fs::create_directories(t.container() / "moved");
             fs::rename(t.databaseFile(), t.container() / "moved" / "real.sqlite");
             fs::create_symlink(t.container() / "moved" / "real.sqlite", t.databaseFile());
         },
         true},
        {"FIFOs where the preference suite and every image belong",
         [](BadSharedDataTest& t, const fs::path&) {
             t.populate();
             const auto suite = *foundation::UserDefaults::fileURL(Shared::suiteName);
             fs::remove(suite);
             ASSERT_EQ(::mkfifo(suite.c_str(), 0600), 0);
             for (const auto& lemma : t.lemmas) {
                 const fs::path image = t.imageContainer() / (lemma + "_widget.png");
                 fs::remove(image);
                 ASSERT_EQ(::mkfifo(image.c_str(), 0600), 0);
             }
         },
         true},
        {"links to nothing where the preference suite and every image belong",
         [](BadSharedDataTest& t, const fs::path& outside) {
             t.populate();
             const auto suite = *foundation::UserDefaults::fileURL(Shared::suiteName);
             fs::remove(suite);
             fs::create_symlink(outside / "created-through-link.sqlite", suite);
             for (const auto& lemma : t.lemmas) {
                 const fs::path image = t.imageContainer() / (lemma + "_widget.png");
                 fs::remove(image);
                 fs::create_symlink(outside / "image.png", image);
             }
         },
         true},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        fs::remove_all(outside);
        fs::create_directories(outside);
        // The suite's first file is made before it is replaced, and every open handle on it closed.
        (void)Shared::suite().keys();
        c.place(*this, outside);
        closeSuite();
        const auto outsideBefore = treeBytes(outside);
        const Answers answers = askEveryWidget();
        EXPECT_TRUE(answers.problems.empty()) << joined(answers.problems);
        EXPECT_EQ(answers.renders, 11);
        if (c.storedWords) {
            for (const auto& e : answers.wordOfTheDay) EXPECT_EQ(e.words.front().lemma, lemmas.front());
        } else {
            expectStorageFallbacks(answers);
        }
        EXPECT_FALSE(fs::exists(outside / "created-through-link.sqlite"));
        EXPECT_TRUE(treeBytes(outside) == outsideBefore) << "a file outside the container changed";
    }
    fs::remove_all(outside);
}

}  // namespace
}  // namespace wotd::reliability
