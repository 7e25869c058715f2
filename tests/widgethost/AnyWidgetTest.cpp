#include "platform/widgethost/AnyWidget.h"

#include <gtest/gtest.h>

#include "FakeWidget.h"

using namespace widgethost;
using fake::NoteEntry;
using fake::NoteIntent;
using fake::NoteProvider;

namespace {

struct OtherEntry {
    foundation::Date date;
};
nlohmann::ordered_json toJSON(const OtherEntry&) {
    return nlohmann::ordered_json::object();
}

std::string textOf(const ui::Element& element) {
    const auto* text = element.as<ui::node::Text>();
    return text && !text->runs.empty() ? text->runs[0].content : "<not a text>";
}

class OtherIntent : public Intent {
  public:
    OtherIntent() = default;
    explicit OtherIntent(const IntentArchive& archive) : Intent(archive) {}
};

AnyWidget noteWidget() {
    return IntentConfiguration("NoteWidget", intentType<NoteIntent>, NoteProvider{}, fake::noteView)
        .contentMarginsDisabled()
        .configurationDisplayName("Notes")
        .description("Shows a note.")
        .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::accessoryRectangular});
}

NoteIntent noteIntent(std::string note) {
    NoteIntent intent;
    intent.note = std::move(note);
    return intent;
}

}  // namespace

TEST(AnyWidget, ListsWhatTheConfigurationDeclares) {
    const AnyWidget widget = noteWidget();
    EXPECT_EQ(toJSON(widget), nlohmann::ordered_json::parse(R"({
        "kind": "NoteWidget", "displayName": "Notes", "description": "Shows a note.",
        "families": ["systemSmall", "accessoryRectangular"], "contentMarginsDisabled": true})"));
    EXPECT_TRUE(widget.supports(WidgetFamily::accessoryRectangular));
    EXPECT_FALSE(widget.supports(WidgetFamily::systemMedium));
}

TEST(AnyWidget, AnswersAllThreeRequestsAsJSON) {
    const fake::DeviceZone zone("GMT");
    const AnyWidget widget = noteWidget();
    const TimelineProviderContext context{WidgetFamily::systemSmall, {170, 170}, false};

    EXPECT_EQ(toJSON(widget.placeholder(context)), nlohmann::ordered_json::parse(R"({
        "kind": "NoteWidget", "family": "systemSmall", "request": "placeholder", "status": "answered",
        "entries": [{"date": 1700000000.0, "text": "placeholder", "family": "systemSmall"}]})"));

    EXPECT_EQ(toJSON(widget.snapshot(noteIntent("hi"), context)), nlohmann::ordered_json::parse(R"({
        "kind": "NoteWidget", "family": "systemSmall", "request": "snapshot", "status": "answered",
        "entries": [{"date": 1700000000.0, "text": "hi", "family": "systemSmall"}]})"));

    // 1700000000 + 7200 = 2023-11-15T00:13:20Z
    EXPECT_EQ(toJSON(widget.timeline(noteIntent("hi"), context)), nlohmann::ordered_json::parse(R"({
        "kind": "NoteWidget", "family": "systemSmall", "request": "timeline", "status": "answered",
        "entries": [{"date": 1700000000.0, "text": "hi", "family": "systemSmall"},
                    {"date": 1700003600.0, "text": "hi later", "family": "systemSmall"}],
        "policy": {"after": "2023-11-15T00:13:20+00:00"}})"));
}

TEST(AnyWidget, KeepsTheTypedEntries) {
    const WidgetAnswer answer = noteWidget().timeline(noteIntent("typed"), {WidgetFamily::systemSmall});
    ASSERT_EQ(answer.entries.size(), 2u);
    const NoteEntry* second = answer.entries[1].get<NoteEntry>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second, (NoteEntry{foundation::Date::fromUnix(1'700'003'600), "typed later", "systemSmall"}));
    EXPECT_EQ(answer.entries[1].date(), foundation::Date::fromUnix(1'700'003'600));
    EXPECT_EQ(answer.entries[1].get<int>(), nullptr);
}

TEST(AnyWidget, RefusesUnsupportedFamiliesAndForeignIntents) {
    const AnyWidget widget = noteWidget();
    const TimelineProviderContext medium{WidgetFamily::systemMedium};
    for (const WidgetAnswer& answer : {widget.placeholder(medium), widget.snapshot(NoteIntent{}, medium),
                                       widget.timeline(NoteIntent{}, medium)}) {
        EXPECT_EQ(answer.status, RequestStatus::unsupportedFamily) << name(answer.request);
        EXPECT_TRUE(answer.entries.empty());
        EXPECT_FALSE(answer.policy);
    }

    const TimelineProviderContext small{WidgetFamily::systemSmall};
    const WidgetAnswer foreign = widget.timeline(OtherIntent{}, small);
    EXPECT_EQ(foreign.status, RequestStatus::intentMismatch);
    EXPECT_EQ(toJSON(foreign), nlohmann::ordered_json::parse(R"({"kind": "NoteWidget", "family": "systemSmall",
        "request": "timeline", "status": "intentMismatch", "entries": []})"));
}

TEST(AnyWidget, MakesIntentsOfItsTypeFromArchives) {
    const AnyWidget widget = noteWidget();
    const std::unique_ptr<Intent> plain = widget.makeIntent();
    ASSERT_NE(dynamic_cast<NoteIntent*>(plain.get()), nullptr);

    const std::unique_ptr<Intent> restored = widget.makeIntent(noteIntent("kept").archive());
    EXPECT_EQ(toJSON(widget.snapshot(*restored, {})).at("entries")[0].at("text"), "kept");
}

TEST(AnyWidget, RendersTheTypedEntryInTheHostEnvironment) {
    const AnyWidget widget = noteWidget();
    const WidgetAnswer answer = widget.timeline(noteIntent("typed"), {WidgetFamily::systemSmall});
    ASSERT_EQ(answer.entries.size(), 2u);
    ui::Environment environment;
    environment.family = "accessoryRectangular";
    const std::optional<ui::Element> view = widget.render(answer.entries[1], environment);
    ASSERT_TRUE(view);
    EXPECT_EQ(textOf(*view), "accessoryRectangular: typed later");

    EXPECT_EQ(widget.render(AnyEntry(OtherEntry{}), environment), std::nullopt);
}

TEST(AnyWidget, ContentMayIgnoreTheEnvironment) {
    const AnyWidget widget =
        IntentConfiguration("Plain", intentType<NoteIntent>, NoteProvider{},
                            [](const NoteEntry& entry) { return ui::Text::verbatim(entry.text); });
    const WidgetAnswer answer = widget.placeholder({});
    ASSERT_TRUE(answer.answered());
    const auto view = widget.render(answer.entries[0], {});
    ASSERT_TRUE(view);
    EXPECT_EQ(textOf(*view), "placeholder");
}

TEST(AnyWidget, DisabledContentMarginsAreClearedFromTheEnvironment) {
    ui::Environment host;
    host.contentMargins = {16, 16, 16, 16};
    EXPECT_EQ(noteWidget().environment(host).contentMargins, ui::EdgeInsets{});

    const AnyWidget keeping =
        IntentConfiguration("Margins", intentType<NoteIntent>, NoteProvider{}, fake::noteView);
    EXPECT_EQ(keeping.environment(host).contentMargins, host.contentMargins);
}
