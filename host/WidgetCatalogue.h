#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/widgets/WidgetBundle_new.h"
#include "platform/widgethost/WidgetBundle.h"

namespace host {

// The extension's widgets as the host sees them: the listing (kinds, gallery texts, families) at once and
// without side effects, for checking a command line; the bundle only on first use, because building it
// constructs providers that open their stores in the container root in effect.
class WidgetCatalogue {
  public:
    WidgetCatalogue() : listing_(wotd::WidgetBundle_new::listing()) {}

    const std::vector<wotd::WidgetListing>& listing() const { return listing_; }
    // The listing of that kind, or nullptr.
    const wotd::WidgetListing* find(std::string_view kind) const;

    // Built on first call, in the world installed then.
    const widgethost::WidgetBundle& bundle();
    // The widget of a kind from the bundle (builds it); throws std::logic_error for a kind not listed.
    const widgethost::AnyWidget& widget(std::string_view kind);

  private:
    std::vector<wotd::WidgetListing> listing_;
    std::optional<widgethost::WidgetBundle> bundle_;
};

}  // namespace host
