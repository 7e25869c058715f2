/*
 * Checks the SHA-256 helper against fixed digests for both text and byte input. It tests the
 * Base64 encoder and decoder on padding, on malformed input and on large round trips. It also
 * tests that playing haptic feedback only updates the helper's record of plays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/services/Base64.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/HapticFeedback.h"
#include "ReriDaRerOzuZuzeziRorovodez/services/SHA256.h"

namespace wotd {
namespace {

// Copies each character as one byte, so an embedded NUL and non-ASCII bytes are kept.
foundation::Data bytes(std::string_view text) {
    return foundation::Data(text.begin(), text.end());
}

TEST(SHA256, KnownDigestsInLowerCaseHex) {
    struct Case {
        std::string input;
        std::string digest;
    };
    const std::vector<Case> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string("\0", 1), "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sha256(std::string_view(c.input)), c.digest) << '"' << c.input << '"';
        // Both overloads must give the same lower-case hex string for the same bytes, including
        // empty input and a single zero byte.
        EXPECT_EQ(sha256(bytes(c.input)), c.digest) << '"' << c.input << '"';
    }
    // The text form hashes the UTF-8 bytes.
    EXPECT_EQ(sha256(std::string_view("café")), sha256(foundation::Data{'c', 'a', 'f', 0xc3, 0xa9}));
}

TEST(Base64, EncodesStandardPaddedText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64EncodedString(bytes(plain)), encoded) << encoded;
        EXPECT_EQ(dataFromBase64(encoded), bytes(plain)) << encoded;
    }
}

// Only the standard alphabet with exact '=' padding decodes. Each of these gives nullopt: missing
// or extra padding, padding in the middle, spaces, a newline, '-' or '_', a stray non-ASCII byte,
// or an embedded NUL.
TEST(Base64, RejectsMalformedText) {
    for (const std::string& bad :
         std::vector<std::string>{"Zg", "Zg=", "Zg===", "Z===", "====", "Zg==Zg==", "Z=g=", "Zm9v\n", " Zm9v",
                                  "Zm 9v", "Zm9-", "Zm9_", "Zm9\xc3", std::string("Zm\0v", 4)}) {
        EXPECT_EQ(dataFromBase64(bad), std::nullopt) << '"' << bad << '"';
    }
}

TEST(Base64, RoundTripsEveryByteAndLargeBuffers) {
    foundation::Data all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    EXPECT_EQ(dataFromBase64(base64EncodedString(all)), all);

    // Larger than one internal slice, with a length that needs padding.
    foundation::Data large(7 * 1024 * 1024 + 1);
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 31 + 7);
    auto encoded = base64EncodedString(large);
    // The padded length is ceil(n/3)*4. Here n = 7340033, so (n+2)/3 = 2446678 groups make 9786712
    // characters. The remainder of 2 bytes ends with one '='.
    EXPECT_EQ(encoded.size(), (large.size() + 2) / 3 * 4);
    EXPECT_EQ(dataFromBase64(encoded), large);
}

TEST(HapticFeedbackHelper, PlayingIsRecordedAndDoesNothingElse) {
    // Kind has four cases, and long_ is third in declaration order. Playing only raises playCount
    // and records the last feedback, whose kind and duration are read back.
    ASSERT_EQ(allCases<HapticFeedback::Kind>.size(), 4u);
    EXPECT_EQ(allCases<HapticFeedback::Kind>[2], HapticFeedback::Kind::long_);

    auto before = HapticFeedbackHelper::playCount();
    HapticFeedbackHelper::play(HapticFeedback::impact(ImpactFeedbackStyle::heavy));
    HapticFeedbackHelper::play(HapticFeedback::long_(1.5));
    EXPECT_EQ(HapticFeedbackHelper::playCount(), before + 2);
    auto last = HapticFeedbackHelper::lastPlayed();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->kind, HapticFeedback::Kind::long_);
    EXPECT_EQ(last->duration, 1.5);
}

}  // namespace
}  // namespace wotd
