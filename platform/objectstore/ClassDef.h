#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/objectstore/FieldCodec.h"
#include "platform/objectstore/Link.h"
#include "platform/objectstore/Schema.h"
#include "platform/objectstore/Value.h"

namespace objectstore {

enum class PropertyFlag { PrimaryKey, Indexed };
inline constexpr PropertyFlag PrimaryKey = PropertyFlag::PrimaryKey;
inline constexpr PropertyFlag Indexed = PropertyFlag::Indexed;

template <class T>
class ClassBuilder;

// The persisted form of a plain struct T: its class name, its properties in declaration order, and the
// conversion between a T and a row of dynamic values (one Value per property, in that order; lists as
// ValueList, links as ObjectKey or null, LinkingObjects as null).
//
// T has a public `objectstore::ObjectKey _key` and is default-constructible; initial values are the
// fields of a default-constructed T. Fields that are not declared are not persisted.
//
// Declared once, as a function-local static, by the class itself:
//   static const ClassDef<T>& schema() {
//       static const ClassDef<T> def{"T", [](auto& c) { c.property("name", &T::name, Indexed); }};
//       return def; }
// Target and origin class names of links, lists of objects and inverse relations are looked up on first
// use of objectSchema(), so classes that refer to each other can be declared in any order.
template <class T>
class ClassDef {
  public:
    template <class Build>
    ClassDef(std::string className, Build&& build) {
        schema_.className = std::move(className);
        ClassBuilder<T> builder(*this);
        build(builder);
    }
    ClassDef(const ClassDef&) = delete;
    ClassDef& operator=(const ClassDef&) = delete;

    const std::string& className() const { return schema_.className; }

    const ObjectSchema& objectSchema() const {
        std::call_once(resolved_, [this] {
            for (const auto& [index, name] : pendingClassNames_)
                schema_.properties[index].objectClassName = name();
        });
        return schema_;
    }

    // One Value per property, in declaration order.
    std::vector<Value> toRow(const T& object) const {
        std::vector<Value> row;
        row.reserve(accessors_.size());
        for (const auto& a : accessors_) row.push_back(a.get ? a.get(object) : Value());
        return row;
    }

    // A T from a row as toRow gives it; values of the wrong kind read as zero values (see FieldCodec.h).
    T fromRow(const std::vector<Value>& row, ObjectKey key) const {
        T object{};
        object._key = key;
        for (std::size_t i = 0; i < accessors_.size() && i < row.size(); ++i) {
            if (accessors_[i].set) accessors_[i].set(object, row[i]);
        }
        return object;
    }

    // The property declared for field `member` (`&T::name`); nullptr when that field is not declared.
    template <class F>
    const Property* propertyOf(F T::*member) const {
        for (std::size_t i = 0; i < accessors_.size(); ++i) {
            const auto* declared = std::any_cast<F T::*>(&accessors_[i].member);
            if (declared && *declared == member) return &objectSchema().properties[i];
        }
        return nullptr;
    }

  private:
    friend class ClassBuilder<T>;
    struct Accessor {
        std::function<Value(const T&)> get;
        std::function<void(T&, const Value&)> set;
        std::any member;  // the field's `F T::*`, to find the property of a member pointer
    };

    mutable ObjectSchema schema_;
    mutable std::once_flag resolved_;
    std::vector<std::pair<std::size_t, const std::string& (*)()>> pendingClassNames_;
    std::vector<Accessor> accessors_;
};

// The builder handed to a ClassDef's declaration block.
template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassDef<T>& def) : def_(def) {}

    // A persisted property stored in field `member`. Flags: PrimaryKey, Indexed.
    template <class F, class... Flags>
    void property(std::string name, F T::*member, Flags... flags) {
        using Codec = detail::FieldCodec<F>;
        static_assert(!(Codec::isLink && !Codec::list && !Codec::optional),
                      "a single link is declared as Link<T>; Ref<T> is for lists of objects");
        Property p;
        p.name = std::move(name);
        p.type = Codec::type;
        p.isOptional = Codec::optional;
        p.isList = Codec::list;
        for (PropertyFlag f : std::initializer_list<PropertyFlag>{flags...}) {
            if (f == PropertyFlag::PrimaryKey) p.isPrimaryKey = true;
            if (f == PropertyFlag::Indexed) p.isIndexed = true;
        }
        const T defaults{};
        p.initialValue = Codec::toValue(defaults.*member);
        if constexpr (Codec::isLink) {
            def_.pendingClassNames_.emplace_back(def_.schema_.properties.size(),
                                                 &ClassBuilder::classNameOf<typename Codec::Target>);
        }
        def_.schema_.properties.push_back(std::move(p));
        def_.accessors_.push_back({[member](const T& o) { return Codec::toValue(o.*member); },
                                   [member](T& o, const Value& v) { o.*member = detail::fromValue<F>(v); },
                                   member});
    }

    // An inverse relation: the objects of class Origin whose link or list `originProperty` points here.
    template <class Origin>
    void linkingObjects(std::string name, LinkingObjects<Origin> T::*member, std::string originProperty) {
        Property p;
        p.name = std::move(name);
        p.type = PropertyType::LinkingObjects;
        p.isList = true;
        p.linkOriginPropertyName = std::move(originProperty);
        def_.pendingClassNames_.emplace_back(def_.schema_.properties.size(),
                                             &ClassBuilder::classNameOf<Origin>);
        def_.schema_.properties.push_back(std::move(p));
        def_.accessors_.push_back({{}, {}, member});
    }

  private:
    template <class U>
    static const std::string& classNameOf() {
        return U::schema().className();
    }

    ClassDef<T>& def_;
};

// The schema of the given persisted classes, in that order.
template <class... Ts>
Schema schemaOf() {
    return Schema{{Ts::schema().objectSchema()...}};
}

}  // namespace objectstore
