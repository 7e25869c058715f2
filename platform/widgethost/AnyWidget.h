#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/Element.h"
#include "platform/ui/Environment.h"
#include "platform/widgethost/AnyEntry.h"
#include "platform/widgethost/Intent.h"
#include "platform/widgethost/IntentConfiguration.h"
#include "platform/widgethost/LocalizedStringKey.h"
#include "platform/widgethost/ProviderRequest.h"
#include "platform/widgethost/TimelineProviderContext.h"
#include "platform/widgethost/WidgetAnswer.h"
#include "platform/widgethost/WidgetFamily.h"

namespace widgethost {

// Any configured widget, as the host lists and drives it. Requests run synchronously on the
// calling thread and never throw because of the provider (see ProviderRequest.h). Copies share the
// configuration, which is immutable.
class AnyWidget {
  public:
    template <TimelineProvider P>
    requires EncodableEntry<typename P::Entry> AnyWidget(IntentConfiguration<P> configuration)
        : kind_(configuration.kind),
          displayName_(configuration.displayNameKey),
          description_(configuration.descriptionKey),
          families_(configuration.families),
          contentMarginsDisabled_(configuration.contentMarginsAreDisabled),
          model_(std::make_shared<Model<P>>(std::move(configuration))) {}

    const std::string& kind() const { return kind_; }
    const LocalizedStringKey& displayName() const { return displayName_; }
    const LocalizedStringKey& description() const { return description_; }
    const std::vector<WidgetFamily>& supportedFamilies() const { return families_; }
    bool supports(WidgetFamily family) const {
        return std::find(families_.begin(), families_.end(), family) != families_.end();
    }
    bool contentMarginsDisabled() const { return contentMarginsDisabled_; }

    // A new intent of the widget's intent type, restored from the archive (default: the plain intent).
    std::unique_ptr<Intent> makeIntent(const IntentArchive& archive = {}) const {
        return model_->makeIntent(archive);
    }

    // A family the widget does not support answers `unsupportedFamily`; an intent of another type
    // answers `intentMismatch`. Neither reaches the provider.
    WidgetAnswer placeholder(const TimelineProviderContext& context) const;
    WidgetAnswer snapshot(const Intent& intent, const TimelineProviderContext& context) const;
    WidgetAnswer timeline(const Intent& intent, const TimelineProviderContext& context) const;

    // The environment the widget's content is built and laid out in: the host's, with the content
    // margins cleared when the widget disabled them.
    ui::Environment environment(ui::Environment host) const;

    // The view of an entry this widget answered, built by its content step in environment(host).
    // Nothing when the entry is of another widget's entry type. Exceptions of the content step propagate.
    std::optional<ui::Element> render(const AnyEntry& entry, const ui::Environment& host) const;

  private:
    struct Concept {
        virtual ~Concept() = default;
        virtual std::unique_ptr<Intent> makeIntent(const IntentArchive& archive) const = 0;
        virtual void placeholder(const TimelineProviderContext& context, WidgetAnswer& answer) const = 0;
        virtual void snapshot(const Intent& intent, const TimelineProviderContext& context,
                              WidgetAnswer& answer) const = 0;
        virtual void timeline(const Intent& intent, const TimelineProviderContext& context,
                              WidgetAnswer& answer) const = 0;
        virtual std::optional<ui::Element> render(const AnyEntry& entry,
                                                  const ui::Environment& environment) const = 0;
    };

    template <TimelineProvider P>
    struct Model final : Concept {
        using Entry = typename P::Entry;
        using IntentT = typename P::Intent;

        explicit Model(IntentConfiguration<P> c) : configuration(std::move(c)) {}

        std::unique_ptr<Intent> makeIntent(const IntentArchive& archive) const override {
            return std::make_unique<IntentT>(archive);
        }

        void placeholder(const TimelineProviderContext& context, WidgetAnswer& answer) const override {
            fill(requestPlaceholder(configuration.provider, context), answer);
        }

        void snapshot(const Intent& intent, const TimelineProviderContext& context,
                      WidgetAnswer& answer) const override {
            const auto* typed = dynamic_cast<const IntentT*>(&intent);
            if (!typed) {
                answer.status = RequestStatus::intentMismatch;
                return;
            }
            fill(requestSnapshot(configuration.provider, *typed, context), answer);
        }

        void timeline(const Intent& intent, const TimelineProviderContext& context,
                      WidgetAnswer& answer) const override {
            const auto* typed = dynamic_cast<const IntentT*>(&intent);
            if (!typed) {
                answer.status = RequestStatus::intentMismatch;
                return;
            }
            ProviderAnswer<Timeline<Entry>> result = requestTimeline(configuration.provider, *typed, context);
            answer.status = result.status;
            answer.error = std::move(result.error);
            if (!result.value) return;
            for (Entry& entry : result.value->entries) answer.entries.emplace_back(std::move(entry));
            answer.policy = result.value->policy;
        }

        std::optional<ui::Element> render(const AnyEntry& entry,
                                          const ui::Environment& environment) const override {
            const Entry* typed = entry.get<Entry>();
            if (!typed) return std::nullopt;
            return configuration.content(*typed, environment);
        }

        static void fill(ProviderAnswer<Entry>&& result, WidgetAnswer& answer) {
            answer.status = result.status;
            answer.error = std::move(result.error);
            if (result.value) answer.entries.emplace_back(std::move(*result.value));
        }

        IntentConfiguration<P> configuration;
    };

    WidgetAnswer emptyAnswer(RequestKind request, const TimelineProviderContext& context) const;

    std::string kind_;
    LocalizedStringKey displayName_;
    LocalizedStringKey description_;
    std::vector<WidgetFamily> families_;
    bool contentMarginsDisabled_ = false;
    std::shared_ptr<const Concept> model_;
};

// {"kind", "displayName", "description", "families": [names...], "contentMarginsDisabled"}; the
// gallery texts are their keys.
nlohmann::ordered_json toJSON(const AnyWidget& widget);

}  // namespace widgethost
