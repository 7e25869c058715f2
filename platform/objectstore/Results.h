#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/objectstore/Comparison.h"
#include "platform/objectstore/DynamicObject.h"
#include "platform/objectstore/Error.h"
#include "platform/objectstore/FieldCodec.h"
#include "platform/objectstore/Query.h"
#include "platform/objectstore/Session.h"
#include "platform/objectstore/SortOrder.h"
#include "platform/objectstore/Value.h"

namespace objectstore {

namespace detail {

// Turns a key into a result element: a typed object read in full, or a dynamic view.
template <class T>
struct ElementLoader {
    static std::optional<T> load(const std::shared_ptr<Session>& s, const std::string& className,
                                 ObjectKey key) {
        auto row = s->load(className, key);
        if (!row) return std::nullopt;
        return T::schema().fromRow(*row, key);
    }
};

template <>
struct ElementLoader<DynamicObject> {
    static std::optional<DynamicObject> load(const std::shared_ptr<Session>& s, const std::string& className,
                                             ObjectKey key) {
        return DynamicObject(s, s->sharedObjectSchema(className), TableSet{}, key);
    }
};

// A field type whose property holds one value: what typed where() and sorted() accept (no list, no
// inverse relation, no field type that cannot be persisted).
template <class F>
concept SingleValuedField = requires {
    requires !FieldCodec<F>::list;
};

}  // namespace detail

// The objects of one class, as a query that runs when read: every read sees the database as it is then.
// Stored order is `_key` ascending; sorted() orders by a property and then by `_key`. Sorting puts no-value
// first when ascending; text sorts by its UTF-8 bytes.
// where() and sorted() name a property by its field (`&T::name`) or, for dynamic callers, by its name. A
// misspelled field, a field of another class, a list, an inverse relation or a value that does not convert
// to the field's type does not compile; a field T's class definition does not declare throws Error.
// Valid as long as anything uses it (it shares the connection of the Database that made it); use it on
// the thread that opened that Database. Reads throw Error when SQLite fails.
template <class T>
class Results {
  public:
    Results(std::shared_ptr<detail::Session> session, detail::Query query)
        : session_(std::move(session)), query_(std::move(query)) {}

    std::size_t count() const { return session_->count(query_); }
    bool empty() const { return !session_->keyAt(query_, 0); }

    // Precondition i < count(); throws Error otherwise.
    T operator[](std::size_t i) const {
        if (auto key = session_->keyAt(query_, i)) {
            if (auto object = detail::ElementLoader<T>::load(session_, query_.className, *key))
                return *object;
        }
        throw Error("index " + std::to_string(i) + " out of range for " + query_.className, session_->path());
    }
    std::optional<T> first() const { return loadAt(0); }
    std::optional<T> last() const {
        const std::size_t n = count();
        return n == 0 ? std::nullopt : loadAt(n - 1);
    }

    // The leading n objects (all when there are fewer).
    Results prefix(std::size_t n) const {
        detail::Query q = query_;
        q.limit = q.limit ? std::min(*q.limit, n) : n;
        return Results(session_, std::move(q));
    }
    // Ordered by a non-list property (then by `_key`). Throws Error for an unknown or list property.
    Results sorted(std::string_view property, SortOrder order = SortOrder::ascending) const {
        session_->checkSortable(query_.className, property);
        detail::Query q = restartIfLimited();
        q.sort = detail::Query::Sort{std::string(property), order};
        return Results(session_, std::move(q));
    }
    // The same by field: sorted(&T::name, SortOrder::descending).
    template <detail::SingleValuedField F>
    Results sorted(F T::*member, SortOrder order = SortOrder::ascending) const {
        return sorted(propertyNameOf(member), order);
    }
    // The objects whose property equals the value (null matches no value). Throws Error for an unknown or
    // list property or a value of a kind that does not fit it.
    Results where(std::string_view property, const Value& equals) const {
        auto condition = session_->equals(query_.className, property, equals);
        detail::Query q = restartIfLimited();
        q.conditions.push_back(std::move(condition));
        return Results(session_, std::move(q));
    }
    // The same for a persisted enumeration, compared by its raw value.
    template <class E>
    requires std::is_enum_v<E> Results where(std::string_view property, E equals)
    const { return where(property, detail::FieldCodec<RawEnum<E>>::toValue(RawEnum<E>(equals))); }
    template <class E>
    Results where(std::string_view property, const RawEnum<E>& equals) const {
        return where(property, detail::FieldCodec<RawEnum<E>>::toValue(equals));
    }
    // The same by field, the value given as the field's type: where(&T::name, "x"), where(&T::nickname,
    // std::nullopt) (no value), where(&T::color, Color::red).
    template <detail::SingleValuedField F>
    Results where(F T::*member, const std::type_identity_t<F>& equals) const {
        return where(propertyNameOf(member), detail::FieldCodec<F>::toValue(equals));
    }

    // The objects whose property compares so with the value (see Comparison); equal is where(property,
    // value). Throws Error for an unknown or list property, no value, or a value that does not fit it.
    Results where(std::string_view property, Comparison comparison, const Value& value) const {
        auto condition = session_->compares(query_.className, property, comparison, value);
        detail::Query q = restartIfLimited();
        q.conditions.push_back(std::move(condition));
        return Results(session_, std::move(q));
    }
    // The same by field: where(&T::shortDate, Comparison::lessOrEqual, "20240320").
    template <detail::SingleValuedField F>
    Results where(F T::*member, Comparison comparison, const std::type_identity_t<F>& value) const {
        return where(propertyNameOf(member), comparison, detail::FieldCodec<F>::toValue(value));
    }

    // Visits the values of one field of the objects, in order, reading that column only, until `visit`
    // returns false. One query: a sorted, filtered result on an indexed property reads one range of the
    // index, and no object is loaded.
    template <detail::SingleValuedField F, class Visit>
    void forEachValue(F T::*member, Visit&& visit) const {
        session_->visitColumn(query_, propertyNameOf(member), [&](const Value& v) {
            return static_cast<bool>(visit(detail::fromValue<F>(v)));
        });
    }

    // Input iteration over the objects matching when begin() is called; objects deleted meanwhile are
    // skipped.
    class iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        iterator() = default;
        const T& operator*() const { return *current_; }
        const T* operator->() const { return &*current_; }
        iterator& operator++() {
            ++index_;
            settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& a, const iterator& b) {
            const bool aEnd = !a.current_, bEnd = !b.current_;
            if (aEnd || bEnd) return aEnd == bEnd;
            return a.keys_ == b.keys_ && a.index_ == b.index_;
        }

      private:
        friend class Results;
        iterator(std::shared_ptr<detail::Session> s, std::string className,
                 std::shared_ptr<const std::vector<ObjectKey>> keys)
            : session_(std::move(s)), className_(std::move(className)), keys_(std::move(keys)) {
            settle();
        }
        void settle() {
            current_.reset();
            while (keys_ && index_ < keys_->size()) {
                current_ = detail::ElementLoader<T>::load(session_, className_, (*keys_)[index_]);
                if (current_) return;
                ++index_;
            }
        }

        std::shared_ptr<detail::Session> session_;
        std::string className_;
        std::shared_ptr<const std::vector<ObjectKey>> keys_;
        std::size_t index_ = 0;
        std::optional<T> current_;
    };

    iterator begin() const {
        return iterator(session_, query_.className,
                        std::make_shared<const std::vector<ObjectKey>>(session_->keys(query_)));
    }
    iterator end() const { return iterator(); }

    // Every object, read now.
    std::vector<T> toVector() const {
        std::vector<T> out;
        for (const auto& o : *this) out.push_back(o);
        return out;
    }

    const detail::Query& query() const { return query_; }

  private:
    template <class F>
    const std::string& propertyNameOf(F T::*member) const {
        if (const Property* p = T::schema().propertyOf(member)) return p->name;
        throw Error("field not declared as a property of " + query_.className, session_->path());
    }
    std::optional<T> loadAt(std::size_t i) const {
        if (auto key = session_->keyAt(query_, i))
            return detail::ElementLoader<T>::load(session_, query_.className, *key);
        return std::nullopt;
    }
    detail::Query restartIfLimited() const {
        if (!query_.limit) return query_;
        detail::Query q;
        q.className = query_.className;
        q.sort = query_.sort;
        q.within = std::make_shared<const detail::Query>(query_);
        return q;
    }

    std::shared_ptr<detail::Session> session_;
    detail::Query query_;
};

// The objects of a class seen by property name.
using DynamicResults = Results<DynamicObject>;

}  // namespace objectstore
