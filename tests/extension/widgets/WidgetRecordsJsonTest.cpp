/*
 * Tests the JSON decoders and encoders of three widget records: WotDWidgetDTO, WidgetWord and
 * ApiWord. For each record, a table of documents is run through expectDecodes, which only checks
 * whether the decoder returns a value. Round-trip tests then encode a value, inspect the parsed
 * JSON and decode it back to an equal value. Together they fix which members are required, which
 * JSON types each member accepts, how absent optionals are written, and that unknown members are
 * ignored.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ApiWord.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetWord.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/WotDWidgetDTO.h"

namespace wotd {
namespace {

// Only whether decoding succeeds is checked here; the decoded content is checked by the round-trip
// tests.
struct DecodeCase {
    std::string json;
    bool decodes;
};

// Decode is any callable taking the JSON string and returning something with has_value(), such as
// the optional-returning decode functions.
template <class Decode>
void expectDecodes(const std::vector<DecodeCase>& cases, Decode decode) {
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.json).has_value(), c.decodes) << c.json;
    }
}

// All six members are required strings, and an extra audioUrl is ignored. A missing or null vibe,
// a numeric shortDate, an array lemma, trailing text after the object and an unterminated object
// are all rejected.
TEST(WotDWidgetDTOJson, GoodAndBadDocuments) {
    expectDecodes(
        {
            {R"({"lemma":"halcyon","illustrationUrl":"","partOfSpeech":"adj.","definition":"calm","shortDate":"20240306","vibe":""})",
             true},
            {R"({"lemma":"l","illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":"","vibe":"","audioUrl":"https://a/b.mp3"})",
             true},
            {R"({"lemma":"l","illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":""})", false},
            {R"({"lemma":"l","illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":"","vibe":null})",
             false},
            {R"({"lemma":"l","illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":20240306,"vibe":""})",
             false},
            {R"({"lemma":["l"],"illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":"","vibe":""})",
             false},
            {R"({"lemma":"l","illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":"","vibe":""} x)",
             false},
            {R"({"lemma":"l","illustrationUrl":"","partOfSpeech":"","definition":"","shortDate":"","vibe":"")",
             false},
        },
        decodeWotDWidgetDTO);
}

TEST(WotDWidgetDTOJson, RoundTripIsOneObjectOfSixStrings) {
    WotDWidgetDTO dto{"halcyon",  "images/3f2a-11b0/widget", "adj.", "Calm and peaceful “days”.",
                      "20240306", "serene\n\"quiet\""};
    auto json = toJSON(dto);
    // The raw newline in vibe must appear escaped inside the string, so any newline in the output
    // would mean pretty-printed output.
    EXPECT_EQ(json.find('\n'), std::string::npos) << "compact output: " << json;
    auto object = nlohmann::json::parse(json);
    // Exactly six members, all strings, so the encoder writes nothing beyond the required fields.
    EXPECT_EQ(object.size(), 6u) << json;
    for (const auto& [key, value] : object.items()) EXPECT_TRUE(value.is_string()) << key;
    EXPECT_EQ(decodeWotDWidgetDTO(json), dto);
}

// No imagePath or image members; partOfSpeech 0 decodes as noun, as the test below confirms.
constexpr const char* kWordWithoutImage =
    R"({"lemma":"l","meaning":"m","date":"20240306","partOfSpeech":0,"isPlaceholder":false,"isOpened":true})";

// partOfSpeech accepts -1 and 14 and rejects 15, text, and true. A null imagePath or image reads
// as absent, and an empty image string decodes as empty data. A missing isOpened or date rejects
// the document.
TEST(WidgetWordJson, GoodAndBadDocuments) {
    expectDecodes(
        {
            {kWordWithoutImage, true},
            {R"({"lemma":"l","meaning":"m","imagePath":null,"image":null,"date":"d","partOfSpeech":-1,"isPlaceholder":true,"isOpened":false})",
             true},
            {R"({"lemma":"l","meaning":"m","imagePath":"https://x/y","image":"AAEC","date":"d","partOfSpeech":14,"isPlaceholder":true,"isOpened":false})",
             true},
            {R"({"lemma":"l","meaning":"m","image":"","date":"d","partOfSpeech":0,"isPlaceholder":false,"isOpened":false})",
             true},
            // partOfSpeech as text or out of range.
            {R"({"lemma":"l","meaning":"m","date":"d","partOfSpeech":"n.","isPlaceholder":false,"isOpened":false})",
             false},
            {R"({"lemma":"l","meaning":"m","date":"d","partOfSpeech":"0","isPlaceholder":false,"isOpened":false})",
             false},
            {R"({"lemma":"l","meaning":"m","date":"d","partOfSpeech":15,"isPlaceholder":false,"isOpened":false})",
             false},
            {R"({"lemma":"l","meaning":"m","date":"d","partOfSpeech":true,"isPlaceholder":false,"isOpened":false})",
             false},
            // Booleans are not numbers and numbers are not Booleans.
            {R"({"lemma":"l","meaning":"m","date":"d","partOfSpeech":0,"isPlaceholder":0,"isOpened":false})",
             false},
            {R"({"lemma":"l","meaning":"m","date":"d","partOfSpeech":0,"isPlaceholder":false})", false},
            // Image must be standard padded base64.
            {R"({"lemma":"l","meaning":"m","image":"AAE","date":"d","partOfSpeech":0,"isPlaceholder":false,"isOpened":false})",
             false},
            {R"({"lemma":"l","meaning":"m","image":"AA-_","date":"d","partOfSpeech":0,"isPlaceholder":false,"isOpened":false})",
             false},
            {R"({"lemma":"l","meaning":"m","image":[0,1],"date":"d","partOfSpeech":0,"isPlaceholder":false,"isOpened":false})",
             false},
            {R"({"lemma":"l","meaning":"m","imagePath":1,"date":"d","partOfSpeech":0,"isPlaceholder":false,"isOpened":false})",
             false},
            {R"({"lemma":"l","meaning":"m","partOfSpeech":0,"isPlaceholder":false,"isOpened":false})", false},
        },
        decodeWidgetWord);
}

TEST(WidgetWordJson, MissingImageMembersReadAsAbsentAndAreNotWritten) {
    auto word = decodeWidgetWord(kWordWithoutImage);
    ASSERT_TRUE(word);
    EXPECT_FALSE(word->imagePath);
    EXPECT_FALSE(word->image);
    EXPECT_EQ(word->partOfSpeech, PartOfSpeech::noun);
    EXPECT_TRUE(word->isOpened);
    // Decoding and re-encoding gives back the same document, so absent optionals are left out
    // rather than written as null.
    EXPECT_EQ(nlohmann::json::parse(toJSON(*word)), nlohmann::json::parse(kWordWithoutImage));
}

TEST(WidgetWordJson, RoundTripWritesImageAsBase64) {
    WidgetWord word{"l",
                    "m",
                    "https://cdn/a/b-c/full",
                    foundation::Data{0x00, 0xff, 0x10, 0x80},
                    "20240306",
                    PartOfSpeech::idiomatic,
                    false,
                    true};
    auto json = toJSON(word);
    // The four bytes 00 FF 10 80 encode as eight padded base64 characters, two of them padding.
    EXPECT_EQ(nlohmann::json::parse(json)["image"], "AP8QgA==") << json;
    EXPECT_EQ(decodeWidgetWord(json), word) << json;

    // An empty image round-trips as empty data and stays distinct both from the original bytes and
    // from having no image at all.
    WidgetWord emptyImage = word;
    emptyImage.image = foundation::Data{};
    EXPECT_EQ(decodeWidgetWord(toJSON(emptyImage)), emptyImage);
    EXPECT_NE(emptyImage, word);
    WidgetWord noImage = word;
    noImage.image.reset();
    EXPECT_NE(noImage, emptyImage);
}

// The id must be a hyphenated 8-4-4-4-12 hex string; lowercase is accepted. Missing hyphens,
// braces, a short last group, a non-hex letter, an empty string or a number are rejected. A
// missing id or meaning rejects the document, vibe must be a string or null, and the unknown
// member x is ignored.
TEST(ApiWordJson, GoodAndBadDocuments) {
    expectDecodes(
        {
            {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","lemma":"l","meaning":"m"})", true},
            {R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","lemma":"l","meaning":"m","partOfSpeech":null,"vibe":null})",
             true},
            {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","lemma":"l","meaning":"m","partOfSpeech":"n.","vibe":"v","x":0})",
             true},
            {R"({"id":"E621E1F8C36C495A93FC0C247A3E6E5F","lemma":"l","meaning":"m"})", false},
            {R"({"id":"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}","lemma":"l","meaning":"m"})", false},
            {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5","lemma":"l","meaning":"m"})", false},
            {R"({"id":"G621E1F8-C36C-495A-93FC-0C247A3E6E5F","lemma":"l","meaning":"m"})", false},
            {R"({"id":"","lemma":"l","meaning":"m"})", false},
            {R"({"id":12,"lemma":"l","meaning":"m"})", false},
            {R"({"lemma":"l","meaning":"m"})", false},
            {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","lemma":"l"})", false},
            {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","lemma":"l","meaning":"m","vibe":1})", false},
        },
        decodeApiWord);
}

TEST(ApiWordJson, RoundTripAndOmittedOptionals) {
    ApiWord word{foundation::UUID::random(), "halcyon", "calm", "adj.", std::nullopt};
    auto json = toJSON(word);
    auto object = nlohmann::json::parse(json);
    // The id is written through uuidString, and the nullopt vibe produces no key.
    EXPECT_EQ(object["id"], word.id.uuidString());
    EXPECT_FALSE(object.contains("vibe")) << json;
    EXPECT_EQ(decodeApiWord(json), word) << json;

    // An empty vibe compares unequal to an absent one, so the two must not be merged.
    ApiWord other = word;
    other.vibe = "";
    EXPECT_NE(other, word);
}

}  // namespace
}  // namespace wotd
