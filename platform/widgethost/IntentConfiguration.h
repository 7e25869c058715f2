#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/widgethost/Intent.h"
#include "platform/widgethost/LocalizedStringKey.h"
#include "platform/widgethost/TimelineProvider.h"
#include "platform/widgethost/WidgetFamily.h"

namespace widgethost {

// Names an intent type at a call site: IntentConfiguration(kind, intentType<MyIntent>, ...).
template <WidgetIntent I>
struct IntentTypeTag {};

template <WidgetIntent I>
inline constexpr IntentTypeTag<I> intentType{};

// The content step of a widget: builds the entry's view, from the entry alone or from the entry and
// the environment the host renders in (family, size, colour scheme, OS version, ...).
template <class F, class Entry>
concept WidgetContent =
    std::invocable<const F&, const Entry&, const ui::Environment&> || std::invocable<const F&, const Entry&>;

// A widget configured through an intent: its kind, the provider answering the host, the content step,
// and what the gallery shows. The modifiers return a changed copy, so a declaration reads as one chain.
template <TimelineProvider Provider>
struct IntentConfiguration {
    using Entry = typename Provider::Entry;
    using Intent = typename Provider::Intent;
    using Content = std::function<ui::Element(const Entry&, const ui::Environment&)>;

    template <WidgetContent<Entry> F>
    IntentConfiguration(std::string kind, IntentTypeTag<Intent>, Provider provider, F content)
        : kind(std::move(kind)), provider(std::move(provider)), content(makeContent(std::move(content))) {}

    std::string kind;  // identity under which the host tracks placed widgets and reloads timelines
    Provider provider;
    Content content;
    bool contentMarginsAreDisabled = false;  // the view draws to the widget's edges
    LocalizedStringKey displayNameKey;       // gallery name
    LocalizedStringKey descriptionKey;       // gallery description
    // Families the widget may be placed in, in gallery order. Default: the three home-screen families.
    std::vector<WidgetFamily> families = {WidgetFamily::systemSmall, WidgetFamily::systemMedium,
                                          WidgetFamily::systemLarge};

    IntentConfiguration contentMarginsDisabled() const& {
        return IntentConfiguration(*this).contentMarginsDisabled();
    }
    IntentConfiguration contentMarginsDisabled() && {
        contentMarginsAreDisabled = true;
        return std::move(*this);
    }

    IntentConfiguration configurationDisplayName(LocalizedStringKey name) const& {
        return IntentConfiguration(*this).configurationDisplayName(std::move(name));
    }
    IntentConfiguration configurationDisplayName(LocalizedStringKey name) && {
        displayNameKey = std::move(name);
        return std::move(*this);
    }

    IntentConfiguration description(LocalizedStringKey text) const& {
        return IntentConfiguration(*this).description(std::move(text));
    }
    IntentConfiguration description(LocalizedStringKey text) && {
        descriptionKey = std::move(text);
        return std::move(*this);
    }

    IntentConfiguration supportedFamilies(std::vector<WidgetFamily> list) const& {
        return IntentConfiguration(*this).supportedFamilies(std::move(list));
    }
    IntentConfiguration supportedFamilies(std::vector<WidgetFamily> list) && {
        families = std::move(list);
        return std::move(*this);
    }

  private:
    template <class F>
    static Content makeContent(F f) {
        if constexpr (std::invocable<const F&, const Entry&, const ui::Environment&>) {
            return [f = std::move(f)](const Entry& entry, const ui::Environment& environment) -> ui::Element {
                return f(entry, environment);
            };
        } else {
            return [f = std::move(f)](const Entry& entry, const ui::Environment&) -> ui::Element {
                return f(entry);
            };
        }
    }
};

template <WidgetIntent I, TimelineProvider P, class F>
IntentConfiguration(std::string, IntentTypeTag<I>, P, F) -> IntentConfiguration<P>;

}  // namespace widgethost
