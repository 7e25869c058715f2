#include "platform/widgethost/WidgetBundle.h"

#include <gtest/gtest.h>

#include "FakeWidget.h"

using namespace widgethost;

namespace {

struct HomeNote {
    std::string kind = "HomeNote";
    IntentConfiguration<fake::NoteProvider> body() const {
        return IntentConfiguration(kind, intentType<fake::NoteIntent>, fake::NoteProvider{}, fake::noteView)
            .configurationDisplayName("Home note");
    }
};

struct LockNote {
    std::string kind = "LockNote";
    IntentConfiguration<fake::NoteProvider> body() const {
        return IntentConfiguration(kind, intentType<fake::NoteIntent>, fake::NoteProvider{}, fake::noteView)
            .supportedFamilies({WidgetFamily::accessoryRectangular});
    }
};

struct NoteBundle {
    WidgetBundle body() const { return makeWidgetBundle(HomeNote(), LockNote()); }
};

// Removes the installed serve loop when a test ends, so tests do not leak it into each other.
struct ServeLoopGuard {
    ~ServeLoopGuard() { WidgetBundle::setServeLoop({}); }
};

}  // namespace

static_assert(Widget<HomeNote>);
static_assert(WidgetBundleDeclaration<NoteBundle>);

TEST(WidgetBundle, KeepsDeclarationOrderAndFindsByKind) {
    const WidgetBundle bundle = NoteBundle().body();
    ASSERT_EQ(bundle.widgets.size(), 2u);
    EXPECT_EQ(bundle.widgets[0].kind(), "HomeNote");
    EXPECT_EQ(bundle.widgets[1].kind(), "LockNote");
    ASSERT_NE(bundle.widget("LockNote"), nullptr);
    EXPECT_EQ(bundle.widget("LockNote")->supportedFamilies(),
              std::vector{WidgetFamily::accessoryRectangular});
    EXPECT_EQ(bundle.widget("Missing"), nullptr);
}

TEST(WidgetBundle, MainRunsTheInstalledLoopWithTheBundleAndArguments) {
    ServeLoopGuard guard;
    std::vector<std::string> kinds;
    std::vector<std::string> seenArguments;
    WidgetBundle::setServeLoop([&](const WidgetBundle& bundle, const std::vector<std::string>& arguments) {
        for (const AnyWidget& widget : bundle.widgets) kinds.push_back(widget.kind());
        seenArguments = arguments;
    });
    char program[] = "extension";
    char first[] = "--serve";
    char second[] = "stdio";
    char* argv[] = {program, first, second, nullptr};
    WidgetBundle::main<NoteBundle>(3, argv);
    EXPECT_EQ(kinds, (std::vector<std::string>{"HomeNote", "LockNote"}));
    EXPECT_EQ(seenArguments, (std::vector<std::string>{"--serve", "stdio"}));
}

TEST(WidgetBundle, MainReturnsWhenNoLoopIsInstalled) {
    WidgetBundle::setServeLoop({});
    WidgetBundle::main<NoteBundle>();
}

TEST(IntentConfiguration, ModifiersChangeACopyAndKeepTheDefaults) {
    const auto base =
        IntentConfiguration("K", intentType<fake::NoteIntent>, fake::NoteProvider{}, fake::noteView);
    EXPECT_FALSE(base.contentMarginsAreDisabled);
    EXPECT_EQ(base.families, (std::vector{WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                                          WidgetFamily::systemLarge}));

    const auto changed =
        base.contentMarginsDisabled().description("D").supportedFamilies({WidgetFamily::systemLarge});
    EXPECT_TRUE(changed.contentMarginsAreDisabled);
    EXPECT_EQ(changed.descriptionKey.key, "D");
    EXPECT_EQ(changed.families, std::vector{WidgetFamily::systemLarge});
    EXPECT_FALSE(base.contentMarginsAreDisabled);
    EXPECT_EQ(base.descriptionKey.key, "");
}
