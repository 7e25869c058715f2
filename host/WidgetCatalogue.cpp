/*
 * Looks up listings by scanning them in order for an equal kind. Builds the bundle lazily on first
 * use. Throws std::logic_error when the built bundle holds no widget of a requested kind.
 */
#include "host/WidgetCatalogue.h"

#include <stdexcept>
#include <string>

namespace host {

const wotd::WidgetListing* WidgetCatalogue::find(std::string_view kind) const {
    for (const wotd::WidgetListing& widget : listing_)
        if (widget.kind == kind) return &widget;
    return nullptr;
}

const widgethost::WidgetBundle& WidgetCatalogue::bundle() {
    // Built once; every later call returns the same bundle, whatever world is installed by then.
    if (!bundle_) bundle_ = wotd::WidgetBundle_new{}.body();
    return *bundle_;
}

const widgethost::AnyWidget& WidgetCatalogue::widget(std::string_view kind) {
    if (const widgethost::AnyWidget* widget = bundle().widget(kind)) return *widget;
    throw std::logic_error("the bundle has no widget of kind " + std::string(kind));
}

}  // namespace host
