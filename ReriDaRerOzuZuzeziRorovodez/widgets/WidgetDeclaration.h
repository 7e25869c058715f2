#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/ConfigurationIntent.h"
#include "ReriDaRerOzuZuzeziRorovodez/widgets/ReadScopedProvider.h"
#include "platform/widgethost/AnyWidget.h"
#include "platform/widgethost/IntentConfiguration.h"
#include "platform/widgethost/LocalizedStringKey.h"
#include "platform/widgethost/OSVersion.h"
#include "platform/widgethost/WidgetFamily.h"

namespace wotd {

// What every widget of the extension declares besides its kind and provider.
struct WidgetGalleryInfo {
    widgethost::LocalizedStringKey displayName;  // gallery name, a string-table key
    widgethost::LocalizedStringKey description;  // gallery description, a string-table key
    std::vector<widgethost::WidgetFamily> families;
};

// An intent configuration with ConfigurationIntent and the content step, then, in this order: content
// margins switched off (OS 17.0 or later only), the gallery name, the gallery description and the families.
// Each request to the provider reads the shared database in one read transaction (ReadScopedProvider).
template <widgethost::TimelineProvider Provider, widgethost::WidgetContent<typename Provider::Entry> Content>
widgethost::AnyWidget declareWidget(std::string kind, Provider provider, Content content,
                                    WidgetGalleryInfo gallery) {
    widgethost::IntentConfiguration configuration(std::move(kind),
                                                  widgethost::intentType<ConfigurationIntent>,
                                                  ReadScopedProvider<Provider>{std::move(provider)},
                                                  std::move(content));
    if (widgethost::OSVersion::current().isAtLeast(17, 0))
        configuration = std::move(configuration).contentMarginsDisabled();
    return std::move(configuration)
        .configurationDisplayName(std::move(gallery.displayName))
        .description(std::move(gallery.description))
        .supportedFamilies(std::move(gallery.families));
}

inline const std::vector<widgethost::WidgetFamily> homeScreenFamilies = {
    widgethost::WidgetFamily::systemSmall, widgethost::WidgetFamily::systemMedium,
    widgethost::WidgetFamily::systemLarge};

inline const std::vector<widgethost::WidgetFamily> lockScreenFamilies = {
    widgethost::WidgetFamily::accessoryRectangular};

}  // namespace wotd
