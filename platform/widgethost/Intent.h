#pragma once

#include <concepts>

#include <nlohmann/json.hpp>

namespace widgethost {

// The stored form of an intent's parameters, as the host keeps it for a placed widget:
// a JSON object of parameter name to value.
struct IntentArchive {
    nlohmann::json parameters = nlohmann::json::object();

    friend bool operator==(const IntentArchive&, const IntentArchive&) = default;
};

// Base of every configuration intent. A configuration intent is a copyable value; the host keeps
// one per placed widget and passes it into snapshot and timeline requests.
class Intent {
  public:
    Intent() = default;
    // Restores the parameters the archive holds. The base has no parameters, so every archive,
    // including one with unknown parameters, restores to the plain intent.
    explicit Intent(const IntentArchive& archive);
    virtual ~Intent() = default;

    // The parameters to store; restoring from them gives an equal intent.
    virtual IntentArchive archive() const;

    friend bool operator==(const Intent&, const Intent&) = default;

  protected:
    Intent(const Intent&) = default;
    Intent(Intent&&) = default;
    Intent& operator=(const Intent&) = default;
    Intent& operator=(Intent&&) = default;
};

// A concrete intent type a widget can be configured with.
template <class I>
concept WidgetIntent = std::derived_from<I, Intent> && std::copyable<I> && std::default_initializable<I> &&
    std::constructible_from<I, const IntentArchive&>;

}  // namespace widgethost
