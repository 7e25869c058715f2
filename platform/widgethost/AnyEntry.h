#pragma once

#include <concepts>
#include <memory>
#include <typeindex>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "platform/foundation/Date.h"
#include "platform/widgethost/TimelineEntry.h"

namespace widgethost {

// An entry type the host can serialise: `nlohmann::ordered_json toJSON(const Entry&)`, found by
// argument-dependent lookup in the entry's namespace.
template <class E>
concept EncodableEntry = TimelineEntry<E> && requires(const E& entry) {
    { toJSON(entry) } -> std::convertible_to<nlohmann::ordered_json>;
};

// A provider's entry with its type erased. Keeps the typed entry, so rendering uses the entry itself
// and not its JSON form. Copies share the (immutable) entry.
class AnyEntry {
  public:
    // AnyEntry itself is ruled out first, so checking whether AnyEntry is copyable never asks whether
    // it is an EncodableEntry (a recursion clang refuses).
    template <class E>
    requires(!std::same_as<E, AnyEntry> && EncodableEntry<E>) explicit AnyEntry(E entry)
        : holder_(std::make_shared<Holder<E>>(std::move(entry))) {}

    foundation::Date date() const { return holder_->date(); }
    nlohmann::ordered_json json() const { return holder_->json(); }
    std::type_index type() const { return holder_->type(); }

    // The entry when it is an E, else nullptr. Valid as long as this AnyEntry or a copy lives.
    template <class E>
    const E* get() const {
        // A type that cannot be an entry is never held; not naming Holder<E> for it keeps its virtual
        // members from being instantiated (clang does that for the cast).
        if constexpr (!EncodableEntry<E>) {
            return nullptr;
        } else {
            if (holder_->type() != typeid(E)) return nullptr;
            return &static_cast<const Holder<E>&>(*holder_).entry;
        }
    }

  private:
    struct Base {
        virtual ~Base() = default;
        virtual foundation::Date date() const = 0;
        virtual nlohmann::ordered_json json() const = 0;
        virtual std::type_index type() const = 0;
    };
    template <class E>
    struct Holder final : Base {
        explicit Holder(E value) : entry(std::move(value)) {}
        foundation::Date date() const override { return entry.date; }
        nlohmann::ordered_json json() const override { return toJSON(entry); }
        std::type_index type() const override { return typeid(E); }
        E entry;
    };

    std::shared_ptr<const Base> holder_;
};

}  // namespace widgethost
