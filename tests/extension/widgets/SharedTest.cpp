#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/Shared.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryWorld.h"

namespace wotd {
namespace {

foundation::Data bytes(std::string_view text) {
    return foundation::Data(text.begin(), text.end());
}

// The suite is bound once per process to the container root in effect at its first use, so these tests
// give the whole process one temporary root, set before anything touches the suite.
class SharedSuite : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        world_ = new testsupport::TemporaryWorld("wotd-shared");
        root_ = world_->root();
    }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    void TearDown() override {
        for (auto key : {Shared::Keys::todayWordWidget, Shared::Keys::lockedRandomWord})
            Shared::suite().removeObject(key);
    }

    static inline testsupport::TemporaryWorld* world_ = nullptr;
    static inline std::filesystem::path root_;
};

TEST_F(SharedSuite, IsOneSuiteInTheGroupContainer) {
    EXPECT_EQ(&Shared::suite(), &Shared::suite());
    EXPECT_EQ(Shared::suite().suiteName(), "group.com.quenlo.en.v2");
    ASSERT_TRUE(Shared::suite().set("20240306-13", Shared::Keys::lockedRandomWordHourToken));
    EXPECT_TRUE(std::filesystem::exists(root_ / "group.com.quenlo.en.v2" / "Library" / "Preferences" /
                                        "group.com.quenlo.en.v2.sqlite"));
    // Another handle on the same suite, as the main application would open it, sees the value.
    foundation::UserDefaults other("group.com.quenlo.en.v2");
    EXPECT_EQ(other.string("lockedRandomWordHourToken"), "20240306-13");
}

TEST_F(SharedSuite, PayloadsDecodeOrReadAsAbsent) {
    const WotDWidgetDTO halcyon{"halcyon", "", "adj.", "Calm and peaceful.", "20240306", ""};
    struct Case {
        std::string name;
        std::optional<foundation::Data> stored;  // nullopt: key absent
        std::optional<WotDWidgetDTO> expected;
    };
    const std::vector<Case> cases = {
        {"absent key", std::nullopt, std::nullopt},
        {"valid payload", bytes(toJSON(halcyon)), halcyon},
        {"empty bytes", foundation::Data{}, std::nullopt},
        {"not JSON", bytes("\x89PNG\r\n"), std::nullopt},
        {"vibe missing",
         bytes(R"({"lemma":"l","illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":""})"),
         std::nullopt},
        {"extra member",
         bytes(
             R"({"lemma":"halcyon","illustrationUrl":"","partOfSpeech":"adj.","definition":"Calm and peaceful.",)"
             R"("shortDate":"20240306","vibe":"","audioUrl":"a.mp3"})"),
         halcyon},
    };
    for (const auto& c : cases) {
        for (auto key : {Shared::Keys::todayWordWidget, Shared::Keys::lockedRandomWord}) {
            SCOPED_TRACE(c.name + " under " + std::string(key));
            if (c.stored) {
                ASSERT_TRUE(Shared::suite().set(*c.stored, key));
            } else {
                Shared::suite().removeObject(key);
            }
            auto read =
                key == Shared::Keys::todayWordWidget ? Shared::todayWordWidget() : Shared::lockedRandomWord();
            EXPECT_EQ(read, c.expected);
            // Undecodable bytes stay stored.
            EXPECT_EQ(Shared::suite().data(key), c.stored);
        }
    }
}

TEST_F(SharedSuite, TheTwoPayloadsAreIndependent) {
    WotDWidgetDTO today{"today", "", "n.", "d", "20240306", "v"};
    ASSERT_TRUE(Shared::suite().set(bytes(toJSON(today)), Shared::Keys::todayWordWidget));
    Shared::suite().removeObject(Shared::Keys::lockedRandomWord);
    EXPECT_EQ(Shared::todayWordWidget(), today);
    EXPECT_EQ(Shared::lockedRandomWord(), std::nullopt);
}

TEST_F(SharedSuite, PayloadStoredAsTextIsNotBytes) {
    // A text value under a payload key is not the stored byte form; it reads as absent.
    WotDWidgetDTO today{"today", "", "n.", "d", "20240306", "v"};
    ASSERT_TRUE(Shared::suite().set(toJSON(today), Shared::Keys::todayWordWidget));
    EXPECT_EQ(Shared::todayWordWidget(), std::nullopt);
}

}  // namespace
}  // namespace wotd
