#pragma once

namespace widgethost {

// Base of the handler interfaces that belong to intent types. A handler resolves, confirms and
// handles an intent; the derived interface declares the operations for its intent.
class IntentHandling {
  public:
    virtual ~IntentHandling() = default;

  protected:
    IntentHandling() = default;
    IntentHandling(const IntentHandling&) = default;
    IntentHandling& operator=(const IntentHandling&) = default;
};

}  // namespace widgethost
