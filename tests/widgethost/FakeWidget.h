#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/widgethost/SimulatedWorld.h"
#include "platform/widgethost/Intent.h"
#include "platform/widgethost/Timeline.h"
#include "platform/widgethost/TimelineProvider.h"
#include "platform/widgethost/TimelineProviderContext.h"

// A small provider whose answers record what it was asked, for driving the host side in tests.
namespace fake {

class NoteIntent : public widgethost::Intent {
  public:
    NoteIntent() = default;
    explicit NoteIntent(const widgethost::IntentArchive& archive)
        : Intent(archive), note(archive.parameters.value("note", std::string())) {}

    widgethost::IntentArchive archive() const override { return {{{"note", note}}}; }

    std::string note;

    friend bool operator==(const NoteIntent&, const NoteIntent&) = default;
};

struct NoteEntry {
    foundation::Date date;
    std::string text;
    std::string family;

    friend bool operator==(const NoteEntry&, const NoteEntry&) = default;
};

inline nlohmann::ordered_json toJSON(const NoteEntry& entry) {
    return {{"date", entry.date.timeIntervalSince1970}, {"text", entry.text}, {"family", entry.family}};
}

// Answers with the intent's note; the timeline has two entries an hour apart and reloads after the second.
struct NoteProvider {
    using Entry = NoteEntry;
    using Intent = NoteIntent;

    foundation::Date now = foundation::Date::fromUnix(1'700'000'000);

    NoteEntry placeholder(const widgethost::TimelineProviderContext& context) const {
        return {now, "placeholder", std::string(widgethost::name(context.family))};
    }
    void getSnapshot(const NoteIntent& intent, const widgethost::TimelineProviderContext& context,
                     const widgethost::Completion<NoteEntry>& completion) const {
        completion({now, intent.note, std::string(widgethost::name(context.family))});
    }
    void getTimeline(const NoteIntent& intent, const widgethost::TimelineProviderContext& context,
                     const widgethost::Completion<widgethost::Timeline<NoteEntry>>& completion) const {
        const std::string family(widgethost::name(context.family));
        completion(
            {{{now, intent.note, family}, {now.addingTimeInterval(3600), intent.note + " later", family}},
             widgethost::TimelineReloadPolicy::after(now.addingTimeInterval(7200))});
    }
};

// Shows the entry's text, prefixed by the family the host renders in.
inline ui::Element noteView(const NoteEntry& entry, const ui::Environment& environment) {
    return ui::Text::verbatim(environment.family + ": " + entry.text);
}

// Makes `identifier` the device zone for the lifetime of the object.
class DeviceZone {
  public:
    explicit DeviceZone(const char* identifier)
        : installed_([identifier] {
              widgethost::SimulatedWorld world = widgethost::SimulatedWorld::current();
              world.zone = *foundation::TimeZone::named(identifier);
              return world.install();
          }()) {}

  private:
    widgethost::SimulatedWorld::Installation installed_;
};

}  // namespace fake
