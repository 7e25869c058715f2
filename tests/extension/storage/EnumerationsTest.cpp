/*
 * Pins the persisted enumerations' raw values, their case order in allCases, conversion in both
 * directions, comparison behaviour and use through the object store's RawEnum wrapper.
 * Compile-time checks fix which enums are ordered and which raw type rawValue yields. The runtime
 * tests walk each case table through expectCases, then check that raw values with no case give
 * nullopt. Changing a raw value or the case order makes these tables fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/CollectionType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/EventType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/LikeState.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/PartOfSpeech.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/ProgressStreakType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizQuestionType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/QuizType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/RankType.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SortBy.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/TypeOfCard.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/UserRole.h"
#include "platform/objectstore/RawEnum.h"

namespace wotd {
namespace {

// Holds when the type supports both < and <=>. It is used only in static_asserts, so a change in
// which enums are ordered breaks the build, not a test run.
template <class E>
concept Ordered = requires(E a) {
    a < a;
    a <=> a;
};

static_assert(Ordered<PartOfSpeech> && Ordered<LikeState> && Ordered<TypeOfCard> && Ordered<CollectionType>);
static_assert(Ordered<SortBy> && Ordered<EventType> && Ordered<UserRole> && Ordered<RankTypeBase>);
// These must stay unordered, so adding comparison operators to any of them stops compilation here.
// RankType is unordered while RankTypeBase is ordered.
static_assert(!Ordered<QuizType> && !Ordered<QuizQuestionType> && !Ordered<RankType>);
static_assert(!Ordered<ProgressStreakType>);

// The raw type each persisted enumeration stores, as the object store derives it.
static_assert(std::is_same_v<decltype(rawValue(PartOfSpeech{})), std::int64_t>);
static_assert(std::is_same_v<decltype(rawValue(LikeState{})), std::int16_t>);
static_assert(std::is_same_v<decltype(rawValue(EventType{})), std::int16_t>);
static_assert(std::is_same_v<decltype(rawValue(TypeOfCard{})), std::int64_t>);
// UserRole's raw type is text, which fits the text-based ordering checked in
// OrderFollowsTheDeclaredRule.
static_assert(std::is_same_v<decltype(rawValue(UserRole{})), std::string>);

// Every case's raw value, in declaration order; checks allCases, rawValue and the round trip.
template <class E, class Raw>
void expectCases(const std::vector<std::pair<E, Raw>>& expected) {
    // A size mismatch stops this enum's checks at once, since the loop indexes both tables by the
    // same position. Each case must then match by position, map to its raw value and map back from
    // it.
    ASSERT_EQ(allCases<E>.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "case #" << i << " raw " << testing::PrintToString(expected[i].second));
        EXPECT_EQ(allCases<E>[i], expected[i].first);
        EXPECT_EQ(rawValue(expected[i].first), expected[i].second);
        EXPECT_EQ(fromRawValue<E>(expected[i].second), expected[i].first);
    }
}

TEST(Enumerations, RawValuesInDeclarationOrder) {
    using P = PartOfSpeech;
    // PartOfSpeech runs without gaps from -1 (none) to 14. This is the same range the DTO decoders
    // accept for partOfSpeech.
    expectCases<P, std::int64_t>({{P::none, -1},
                                  {P::noun, 0},
                                  {P::adjective, 1},
                                  {P::adverb, 2},
                                  {P::verb, 3},
                                  {P::residual, 4},
                                  {P::conjunction, 5},
                                  {P::preposition, 6},
                                  {P::pronoun, 7},
                                  {P::determiner, 8},
                                  {P::interjection, 9},
                                  {P::numeral, 10},
                                  {P::contraction, 11},
                                  {P::particle, 12},
                                  {P::other, 13},
                                  {P::idiomatic, 14}});
    expectCases<LikeState, std::int16_t>(
        {{LikeState::unkown, 0}, {LikeState::liked, 1}, {LikeState::disliked, 2}, {LikeState::none, 3}});
    // TypeOfCard skips raw 2 and SortBy starts at 1, so a raw value is not the case's index. The
    // next test checks the gaps and ends as having no case.
    expectCases<TypeOfCard, std::int64_t>(
        {{TypeOfCard::dictionary, 0}, {TypeOfCard::illustrated, 1}, {TypeOfCard::chat, 3}});
    expectCases<CollectionType, std::int64_t>({{CollectionType::discovered, 0},
                                               {CollectionType::liked, 1},
                                               {CollectionType::favourite, 2},
                                               {CollectionType::custom, 3}});
    expectCases<SortBy, std::int64_t>({{SortBy::lemma, 1}, {SortBy::dateAdded, 2}});
    expectCases<QuizType, std::int64_t>({{QuizType::minute, 0}});
    expectCases<EventType, std::int16_t>({{EventType::event, 0}, {EventType::property, 1}});
    expectCases<QuizQuestionType, std::int64_t>(
        {{QuizQuestionType::word, 1}, {QuizQuestionType::definition, 2}});
    expectCases<UserRole, std::string>({{UserRole::user, "user"},
                                        {UserRole::dev, "dev"},
                                        {UserRole::admin, "admin"},
                                        {UserRole::anonym, "anonym"}});
    using R = RankType;
    // Each raw string equals its case name.
    expectCases<R, std::string>({{R::E, "E"},
                                 {R::EE, "EE"},
                                 {R::EEE, "EEE"},
                                 {R::D, "D"},
                                 {R::DD, "DD"},
                                 {R::DDD, "DDD"},
                                 {R::C, "C"},
                                 {R::CC, "CC"},
                                 {R::CCC, "CCC"},
                                 {R::B, "B"},
                                 {R::BB, "BB"},
                                 {R::BBB, "BBB"},
                                 {R::A, "A"},
                                 {R::AA, "AA"},
                                 {R::AAA, "AAA"},
                                 {R::S, "S"}});
    expectCases<RankTypeBase, std::string>({{RankTypeBase::E, "E"},
                                            {RankTypeBase::D, "D"},
                                            {RankTypeBase::C, "C"},
                                            {RankTypeBase::B, "B"},
                                            {RankTypeBase::A, "A"},
                                            {RankTypeBase::S, "S"}});
}

TEST(Enumerations, RawValuesWithoutCaseGiveNoCase) {
    // Covers values just past both ends of -1..14 and both int64 extremes.
    for (std::int64_t raw : {std::int64_t{-2}, std::int64_t{15}, INT64_MIN, INT64_MAX}) {
        EXPECT_EQ(fromRawValue<PartOfSpeech>(raw), std::nullopt) << raw;
    }
    EXPECT_EQ(fromRawValue<TypeOfCard>(std::int64_t{2}), std::nullopt);
    EXPECT_EQ(fromRawValue<TypeOfCard>(std::int64_t{4}), std::nullopt);
    EXPECT_EQ(fromRawValue<SortBy>(std::int64_t{0}), std::nullopt);
    EXPECT_EQ(fromRawValue<SortBy>(std::int64_t{3}), std::nullopt);
    EXPECT_EQ(fromRawValue<LikeState>(std::int16_t{-1}), std::nullopt);
    EXPECT_EQ(fromRawValue<LikeState>(std::int16_t{4}), std::nullopt);
    EXPECT_EQ(fromRawValue<EventType>(std::int16_t{2}), std::nullopt);
    EXPECT_EQ(fromRawValue<CollectionType>(std::int64_t{4}), std::nullopt);
    EXPECT_EQ(fromRawValue<QuizType>(std::int64_t{1}), std::nullopt);
    EXPECT_EQ(fromRawValue<QuizQuestionType>(std::int64_t{0}), std::nullopt);
    // Text lookup is exact: a different case, a trailing space, an empty string or an unknown word
    // all fail. RankType likewise rejects a lower-case letter and longer repeats.
    for (std::string raw : {"", "User", "admin ", "root"}) {
        EXPECT_EQ(fromRawValue<UserRole>(raw), std::nullopt) << '"' << raw << '"';
    }
    for (std::string raw : {"", "e", "SS", "F", "EEEE"}) {
        EXPECT_EQ(fromRawValue<RankType>(raw), std::nullopt) << '"' << raw << '"';
    }
    // "EE" is a RankType raw value but not a RankTypeBase one.
    EXPECT_EQ(fromRawValue<RankTypeBase>(std::string("EE")), std::nullopt);
}

TEST(Enumerations, Abbreviations) {
    // One abbreviation per case, empty for none. The size check makes sure a newly added case
    // cannot go untested.
    const std::vector<std::pair<PartOfSpeech, std::string>> table = {
        {PartOfSpeech::none, ""},
        {PartOfSpeech::noun, "n."},
        {PartOfSpeech::adjective, "adj."},
        {PartOfSpeech::adverb, "adv."},
        {PartOfSpeech::verb, "v."},
        {PartOfSpeech::residual, "res."},
        {PartOfSpeech::conjunction, "conj."},
        {PartOfSpeech::preposition, "prep."},
        {PartOfSpeech::pronoun, "pron."},
        {PartOfSpeech::determiner, "det."},
        {PartOfSpeech::interjection, "int."},
        {PartOfSpeech::numeral, "num."},
        {PartOfSpeech::contraction, "contr."},
        {PartOfSpeech::particle, "part."},
        {PartOfSpeech::other, "oth."},
        {PartOfSpeech::idiomatic, "id."},
    };
    ASSERT_EQ(table.size(), allCases<PartOfSpeech>.size());
    for (const auto& [p, abbr] : table) EXPECT_EQ(abbreviation(p), abbr) << rawValue(p);
}

// UserRole sorts alphabetically by raw text (admin, anonym, dev, user), although it is declared as
// user, dev, admin, anonym.
TEST(Enumerations, OrderFollowsTheDeclaredRule) {
    // Roles compare by their text, not by declaration order.
    EXPECT_LT(UserRole::admin, UserRole::dev);
    EXPECT_LT(UserRole::anonym, UserRole::dev);
    EXPECT_LT(UserRole::admin, UserRole::anonym);
    EXPECT_GT(UserRole::user, UserRole::dev);
    EXPECT_LE(UserRole::dev, UserRole::dev);
    EXPECT_GE(UserRole::user, UserRole::admin);
    std::vector<UserRole> roles(allCases<UserRole>.begin(), allCases<UserRole>.end());
    std::sort(roles.begin(), roles.end());
    EXPECT_EQ(roles, (std::vector{UserRole::admin, UserRole::anonym, UserRole::dev, UserRole::user}));

    // For these integer-backed enums, each pair agrees with both raw value and declaration order.
    // TypeOfCard crosses the gap at raw 2.
    EXPECT_LT(PartOfSpeech::none, PartOfSpeech::noun);
    EXPECT_LT(PartOfSpeech::other, PartOfSpeech::idiomatic);
    EXPECT_LT(LikeState::unkown, LikeState::none);
    EXPECT_LT(TypeOfCard::illustrated, TypeOfCard::chat);
    EXPECT_LT(SortBy::lemma, SortBy::dateAdded);
    EXPECT_LT(RankTypeBase::E, RankTypeBase::D);
    EXPECT_LT(RankTypeBase::A, RankTypeBase::S);
}

// ProgressStreakType has a text form instead of a raw value, and every case round-trips through
// text and fromText. fromText matches exactly and rejects other casing, surrounding spaces and
// unknown words such as "first".
TEST(Enumerations, ProgressStreakTypeText) {
    for (auto t : allCases<ProgressStreakType>) EXPECT_EQ(fromText<ProgressStreakType>(text(t)), t);
    EXPECT_EQ(text(ProgressStreakType::second), "second");
    EXPECT_EQ(text(ProgressStreakType::third), "third");
    EXPECT_EQ(text(ProgressStreakType::spark), "spark");
    for (std::string bad : {"", "Second", "SPARK", " spark", "spark ", "first"}) {
        EXPECT_EQ(fromText<ProgressStreakType>(bad), std::nullopt) << '"' << bad << '"';
    }
}

// fromRaw accepts any stored raw value, and value() resolves it to its case or to nullopt.
// Building a RawEnum from a case fills raw. So raw 2 for TypeOfCard reads back as no case instead
// of failing at construction.
TEST(Enumerations, StoredThroughTheObjectStoreRawEnum) {
    using objectstore::RawEnum;
    EXPECT_EQ(RawEnum<TypeOfCard>::fromRaw(2).value(), std::nullopt);
    EXPECT_EQ(RawEnum<TypeOfCard>::fromRaw(3).value(), TypeOfCard::chat);
    EXPECT_EQ(RawEnum<SortBy>::fromRaw(0).value(), std::nullopt);
    EXPECT_EQ(RawEnum<LikeState>(LikeState::none).raw, 3);
    EXPECT_EQ(RawEnum<EventType>::fromRaw(1).value(), EventType::property);
    EXPECT_EQ(RawEnum<UserRole>(UserRole::anonym).raw, "anonym");
    EXPECT_EQ(RawEnum<UserRole>::fromRaw("root").value(), std::nullopt);
    // A wrapper compares equal to the case it holds.
    EXPECT_TRUE(RawEnum<PartOfSpeech>(PartOfSpeech::none) == PartOfSpeech::none);
    EXPECT_EQ(RawEnum<CollectionType>::fromRaw(2).value(), CollectionType::favourite);
    EXPECT_EQ(RawEnum<QuizType>::fromRaw(0).value(), QuizType::minute);
}

}  // namespace
}  // namespace wotd
