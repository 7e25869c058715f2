/*
 * Tests JSON decoding and encoding of the quiz question DTO, the definition DTO and the definition
 * model. Each decoder returns an optional that is empty on any schema violation. expectDecodes
 * checks only whether a value came back, while the round-trip tests compare toJSON output, member
 * presence and field values. The cases show the rules: required members must be present, non-null
 * and of the exact JSON type, and unknown members are ignored. Optional members may be missing or
 * null and are left out when written, and partOfSpeech must be an integer from -1 to 14.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionDto.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/DefinitionModel.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionDto.h"

namespace wotd {
namespace {

struct DecodeCase {
    std::string json;
    bool decodes;
};

// Decode is any callable that takes the JSON text and returns something with has_value(). Each
// failure message shows the document.
template <class Decode>
void expectDecodes(const std::vector<DecodeCase>& cases, Decode decode) {
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.json).has_value(), c.decodes) << c.json;
    }
}

// All required members with valid values but no closing brace, so question() can append optional
// or unknown members and then close the object.
constexpr const char* kQuestion =
    R"({"id":7,"questionId":70,"loop":2,"question":"Q?","answers":["a","b"],"correct":"a","type":1,"difficulty":3)";

std::string question(const std::string& extraMembers) {
    return kQuestion + extraMembers + "}";
}

// An empty answers array is accepted. The integer id rejects "7", 7.0 and true alike, so a
// whole-valued float does not count as an integer. Likewise millisecondsToAnswer rejects 1.5, and
// shortDate must be a string.
TEST(QuizQuestionDtoJson, GoodAndBadDocuments) {
    expectDecodes(
        {
            {question(""), true},
            {question(R"(,"shortDate":null,"userAnswer":null,"isCorrect":null,"millisecondsToAnswer":null)"
                      R"(,"definition":null)"),
             true},
            {question(R"(,"unknown":{"nested":[1,2]})"), true},
            {R"({"id":7,"questionId":70,"loop":2,"question":"Q?","answers":[],"correct":"a","type":1,"difficulty":3})",
             true},
            // Required members missing or null.
            {R"({"id":7,"questionId":70,"loop":2,"question":"Q?","answers":["a"],"correct":"a","type":1})",
             false},
            {R"({"questionId":70,"loop":2,"question":"Q?","answers":["a"],"correct":"a","type":1,"difficulty":3})",
             false},
            {R"({"id":null,"questionId":70,"loop":2,"question":"Q?","answers":["a"],"correct":"a","type":1,"difficulty":3})",
             false},
            {R"({"id":7,"questionId":70,"loop":2,"question":"Q?","answers":null,"correct":"a","type":1,"difficulty":3})",
             false},
            // Wrong JSON types: no coercion.
            {R"({"id":"7","questionId":70,"loop":2,"question":"Q?","answers":["a"],"correct":"a","type":1,"difficulty":3})",
             false},
            {R"({"id":7.0,"questionId":70,"loop":2,"question":"Q?","answers":["a"],"correct":"a","type":1,"difficulty":3})",
             false},
            {R"({"id":true,"questionId":70,"loop":2,"question":"Q?","answers":["a"],"correct":"a","type":1,"difficulty":3})",
             false},
            {R"({"id":7,"questionId":70,"loop":2,"question":"Q?","answers":["a",1],"correct":"a","type":1,"difficulty":3})",
             false},
            {R"({"id":7,"questionId":70,"loop":2,"question":"Q?","answers":"a","correct":"a","type":1,"difficulty":3})",
             false},
            {question(R"(,"isCorrect":1)"), false},
            {question(R"(,"isCorrect":"true")"), false},
            {question(R"(,"millisecondsToAnswer":1.5)"), false},
            {question(R"(,"shortDate":20240101)"), false},
            // The nested definition follows the DefinitionDto rules.
            {question(R"(,"definition":{"id":1,"definition":"d","partOfSpeech":0,"wordLemma":"w"})"), true},
            {question(R"(,"definition":{"id":"1","definition":"d","partOfSpeech":0,"wordLemma":"w"})"),
             false},
            {question(R"(,"definition":{"id":1,"definition":"d","partOfSpeech":15,"wordLemma":"w"})"), false},
            {question(R"(,"definition":"d")"), false},
            // Not an object at all.
            {"[]", false},
            {"null", false},
            {"", false},
        },
        decodeQuizQuestionDto);
}

// Missing and explicit-null optionals decode alike. Writing either back gives exactly the base
// document, so toJSON leaves absent members out instead of writing null.
TEST(QuizQuestionDtoJson, OptionalsMissingOrNullReadAsAbsentAndAreNotWritten) {
    for (const std::string& json :
         {question(""),
          question(R"(,"isCorrect":null,"userAnswer":null,"shortDate":null,"definition":null)")}) {
        auto dto = decodeQuizQuestionDto(json);
        ASSERT_TRUE(dto) << json;
        EXPECT_FALSE(dto->shortDate);
        EXPECT_FALSE(dto->userAnswer);
        EXPECT_FALSE(dto->isCorrect);
        EXPECT_FALSE(dto->millisecondsToAnswer);
        EXPECT_FALSE(dto->definition);
        auto written = nlohmann::json::parse(toJSON(*dto));
        for (const char* member :
             {"shortDate", "userAnswer", "isCorrect", "millisecondsToAnswer", "definition"})
            EXPECT_FALSE(written.contains(member)) << member << " in " << written.dump();
        // Comparing parsed JSON ignores member order and whitespace, unlike the text comparison in
        // the round-trip test.
        EXPECT_EQ(written, nlohmann::json::parse(question(""))) << json;
    }
}

TEST(QuizQuestionDtoJson, RoundTripKeepsEveryField) {
    // Values chosen to expose lossy handling: a negative id, and INT64_MAX, which a double cannot
    // hold exactly. It also has duplicate answers, a false isCorrect that must not read as absent,
    // non-ASCII quotes, and a nested definition without an example.
    QuizQuestionDto dto{
        .id = -4,
        .questionId = INT64_MAX,
        .loop = 0,
        .question = "Which word means “calm”?",
        .answers = {"halcyon", "brash", "halcyon"},
        .correct = "halcyon",
        .type = 2,
        .shortDate = "20240306",
        .userAnswer = "brash",
        .isCorrect = false,
        .millisecondsToAnswer = 1234,
        .difficulty = 5,
        .definition = DefinitionDto{.id = 9,
                                    .definition = "calm",
                                    .example = std::nullopt,
                                    .partOfSpeech = PartOfSpeech::adjective,
                                    .wordLemma = "halcyon"},
    };
    auto json = toJSON(dto);
    auto back = decodeQuizQuestionDto(json);
    ASSERT_TRUE(back) << json;
    // This compares text, not parsed JSON, so the encoder must write the same members in the same
    // order each time.
    EXPECT_EQ(toJSON(*back), json);
    EXPECT_EQ(back->questionId, INT64_MAX);
    EXPECT_EQ(back->answers, dto.answers);
    EXPECT_EQ(back->isCorrect, false);
    ASSERT_TRUE(back->definition);
    EXPECT_EQ(back->definition->partOfSpeech, PartOfSpeech::adjective);
    EXPECT_FALSE(back->definition->example);
}

// partOfSpeech takes -1 through 14 and rejects 15, -2, 1.0, "1" and null. example may be missing
// or null but not a number, and wordLemma is required.
TEST(DefinitionDtoJson, GoodAndBadDocuments) {
    expectDecodes(
        {
            {R"({"id":1,"definition":"d","example":"e","partOfSpeech":14,"wordLemma":"w"})", true},
            {R"({"id":1,"definition":"d","partOfSpeech":-1,"wordLemma":"w"})", true},
            {R"({"id":1,"definition":"d","example":null,"partOfSpeech":0,"wordLemma":"w","x":1})", true},
            {R"({"id":1,"definition":"d","partOfSpeech":15,"wordLemma":"w"})", false},
            {R"({"id":1,"definition":"d","partOfSpeech":-2,"wordLemma":"w"})", false},
            {R"({"id":1,"definition":"d","partOfSpeech":1.0,"wordLemma":"w"})", false},
            {R"({"id":1,"definition":"d","partOfSpeech":"1","wordLemma":"w"})", false},
            {R"({"id":1,"definition":"d","partOfSpeech":null,"wordLemma":"w"})", false},
            {R"({"id":"1","definition":"d","partOfSpeech":0,"wordLemma":"w"})", false},
            {R"({"id":1,"definition":"d","example":3,"partOfSpeech":0,"wordLemma":"w"})", false},
            {R"({"id":1,"definition":"d","partOfSpeech":0})", false},
        },
        decodeDefinitionDto);
    // Raw -1 decodes to PartOfSpeech::none, a present value, not to a failed decode.
    auto none = decodeDefinitionDto(R"({"id":1,"definition":"d","partOfSpeech":-1,"wordLemma":"w"})");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->partOfSpeech, PartOfSpeech::none);
}

// Unlike the DTO, the model takes a string id, so a numeric id fails. A null definition and
// partOfSpeech 99 also fail.
TEST(DefinitionModelJson, GoodAndBadDocuments) {
    expectDecodes(
        {
            {R"({"id":"a1","definition":"d","example":"e","partOfSpeech":3,"wordLemma":"w"})", true},
            {R"({"id":"a1","definition":"d","partOfSpeech":3,"wordLemma":"w"})", true},
            {R"({"id":1,"definition":"d","partOfSpeech":3,"wordLemma":"w"})", false},
            {R"({"id":"a1","definition":"d","partOfSpeech":99,"wordLemma":"w"})", false},
            {R"({"id":"a1","definition":null,"partOfSpeech":3,"wordLemma":"w"})", false},
        },
        decodeDefinitionModel);
}

// The all-empty model with PartOfSpeech::none shows that empty strings round-trip as values. The
// example member appears in the output only when the model has one.
TEST(DefinitionModelJson, RoundTripsAndOmitsAbsentExample) {
    for (const DefinitionModel& model :
         {DefinitionModel{"a1", "calm", "a halcyon summer", PartOfSpeech::adjective, "halcyon"},
          DefinitionModel{"", "", std::nullopt, PartOfSpeech::none, ""}}) {
        auto json = toJSON(model);
        EXPECT_EQ(decodeDefinitionModel(json), model) << json;
        EXPECT_EQ(nlohmann::json::parse(json).contains("example"), model.example.has_value()) << json;
    }
    // A document with no example member decodes with example absent rather than failing.
    auto withoutExample =
        decodeDefinitionModel(R"({"id":"x","definition":"d","partOfSpeech":0,"wordLemma":"w"})");
    ASSERT_TRUE(withoutExample);
    EXPECT_FALSE(withoutExample->example);
}

}  // namespace
}  // namespace wotd
