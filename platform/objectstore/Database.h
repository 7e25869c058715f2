#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/objectstore/ClassDef.h"
#include "platform/objectstore/Configuration.h"
#include "platform/objectstore/DynamicObject.h"
#include "platform/objectstore/Error.h"
#include "platform/objectstore/Link.h"
#include "platform/objectstore/Results.h"
#include "platform/objectstore/Session.h"

namespace objectstore {

enum class UpdatePolicy {
    error,     // add() inserts a new object; a primary key already stored is an Error
    modified,  // add() updates the stored object with the same primary key (or the same _key), else inserts
    all = modified,
};

// An open database. Movable, not copyable; use it only on the thread that opened it (another thread
// opens its own). Every operation throws Error on failure. Writes (add, update, remove, DynamicObject::set)
// are only allowed inside a write transaction.
class Database {
  public:
    // Creates the file (every class's table at the configured version), verifies it (same version), or
    // migrates it (lower version) in one transaction. A newer file, a file that is not a database, a
    // failed migration, an encryption key: Error, and the file is left exactly as it was.
    static Database open(const Configuration& configuration);

    Database(Database&&) noexcept = default;
    Database& operator=(Database&&) noexcept = default;
    // Rolls back a write transaction left open.
    ~Database();

    // Every object of class T, in stored order.
    template <class T>
    Results<T> objects() const {
        typedCheck<T>();
        return Results<T>(session_, detail::Query{T::schema().className()});
    }

    // The object whose primary key equals the value; nullopt when there is none (or T has no primary key).
    template <class T, class K>
    std::optional<T> object(const K& primaryKey) const {
        typedCheck<T>();
        const auto& name = T::schema().className();
        auto key = session_->findByPrimaryKey(name, toValue(primaryKey));
        if (!key) return std::nullopt;
        return detail::ElementLoader<T>::load(session_, name, *key);
    }

    // The target of a link; nullopt for no link or a target no longer stored.
    template <class T>
    std::optional<T> resolve(const Link<T>& link) const {
        if (!link.key) return std::nullopt;
        typedCheck<T>();
        return detail::ElementLoader<T>::load(session_, T::schema().className(), *link.key);
    }
    // The list element; throws Error when it is no longer stored.
    template <class T>
    T resolve(Ref<T> ref) const {
        typedCheck<T>();
        if (auto o = detail::ElementLoader<T>::load(session_, T::schema().className(), ref.key)) return *o;
        throw Error("no " + T::schema().className() + " with key " + std::to_string(ref.key.value), path());
    }
    // The list's elements in list order, skipping any no longer stored.
    template <class T>
    std::vector<T> resolve(const std::vector<Ref<T>>& refs) const {
        typedCheck<T>();
        std::vector<T> out;
        out.reserve(refs.size());
        for (const auto& r : refs) {
            if (auto o = detail::ElementLoader<T>::load(session_, T::schema().className(), r.key))
                out.push_back(std::move(*o));
        }
        return out;
    }

    // The objects of class Origin whose link or list `originProperty` points at target, in stored order
    // (an object holding target twice in a list appears once).
    template <class Origin, class T>
    Results<Origin> linkingObjects(const T& target, std::string_view originProperty) const {
        typedCheck<Origin>();
        const auto& name = Origin::schema().className();
        return Results<Origin>(session_,
                               detail::Query{name, {session_->linkingTo(name, originProperty, target._key)}});
    }
    // The same for a declared inverse relation: db.linkingObjects(word, &WordObject::collections).
    template <class T, class Origin>
    Results<Origin> linkingObjects(const T& target, LinkingObjects<Origin> T::*member) const {
        if (const Property* p = T::schema().propertyOf(member))
            return linkingObjects<Origin>(target, p->linkOriginPropertyName);
        throw Error("inverse relation not declared in " + T::schema().className(), path());
    }

    bool isInWriteTransaction() const { return session_->isInWriteTransaction(); }

    // Runs `block` (with no argument or with this Database) inside one read transaction and returns what it
    // returns: every read in it sees the same committed state of the file, and SQLite's file locks are
    // taken once instead of once per statement, which makes many small reads several times cheaper.
    // Nested read() calls join the outer one; inside write() the block simply runs. beginWrite() inside
    // the block throws Error. The transaction ends when the block returns or throws.
    template <class F>
    decltype(auto) read(F&& block) const {
        struct Scope {
            detail::Session& session;
            explicit Scope(detail::Session& s) : session(s) { session.beginRead(); }
            ~Scope() { session.endRead(); }
            Scope(const Scope&) = delete;
            Scope& operator=(const Scope&) = delete;
        } scope(*session_);
        if constexpr (std::is_invocable_v<F&, const Database&>) {
            return block(*this);
        } else {
            return block();
        }
    }
    // Throws Error when already inside a write transaction.
    void beginWrite() { session_->beginWrite(); }
    void commitWrite() { session_->commitWrite(); }
    void cancelWrite() { session_->cancelWrite(); }

    // Runs block (callable with no arguments or with this Database) in a write transaction committed when
    // it returns; when it throws, the transaction is rolled back and the exception passed on.
    template <class F>
    void write(F&& block) {
        beginWrite();
        try {
            if constexpr (std::is_invocable_v<F&, Database&>) {
                block(*this);
            } else {
                block();
            }
        } catch (...) {
            if (isInWriteTransaction()) cancelWrite();
            throw;
        }
        commitWrite();
    }

    // Stores the object and sets object._key (see UpdatePolicy). Lists of objects must hold stored keys.
    template <class T>
    void add(T& object, UpdatePolicy policy = UpdatePolicy::error) {
        typedCheck<T>();
        object._key = session_->add(T::schema().className(), T::schema().toRow(object),
                                    policy == UpdatePolicy::modified, object._key);
    }
    // Writes every field of a stored object. Throws Error when it is not stored.
    template <class T>
    void update(const T& managed) {
        typedCheck<T>();
        session_->update(T::schema().className(), managed._key, T::schema().toRow(managed));
    }
    // Deletes the object: every list that held it loses it, every link to it is cleared. Deleting an
    // object that is no longer stored does nothing; one never stored (_key 0) throws Error.
    template <class T>
    void remove(const T& managed) {
        typedCheck<T>();
        if (managed._key.value == 0)
            throw Error("remove: object of " + T::schema().className() + " is not stored", path());
        session_->remove(T::schema().className(), managed._key);
    }
    // Deletes every object of the results.
    template <class T>
    void remove(const Results<T>& results) {
        for (const auto& key : session_->keys(results.query()))
            session_->remove(results.query().className, key);
    }

    // The objects of a class by name, for tools. Throws Error for a class not in the schema.
    DynamicResults dynamicObjects(std::string_view className) const;
    // The object of the class whose primary key equals the value; nullopt when there is none or the
    // class has no primary key. Throws Error for a class not in the schema or a value that does not fit
    // the primary key.
    std::optional<DynamicObject> dynamicObject(std::string_view className, const Value& primaryKey) const;
    // The object of the class stored under `_key`; nullopt when there is none.
    std::optional<DynamicObject> dynamicObject(std::string_view className, ObjectKey key) const;
    // Inserts a new object of the class by name with the given values (property name, value) and initial
    // values elsewhere; lists take a ValueList, links an ObjectKey. Throws Error for a class or property
    // not in the schema, an inverse relation, a value that does not fit (see DynamicObject::set), a
    // primary key already stored, a link to no stored object, or outside a write transaction; nothing
    // of the object is then stored once the transaction is rolled back.
    DynamicObject createObject(std::string_view className,
                               const std::vector<std::pair<std::string, Value>>& values);
    // Deletes the object the same way as remove(const T&). Throws Error outside a write transaction.
    void remove(const DynamicObject& object);

    const Schema& schema() const { return session_->schema(); }
    const std::filesystem::path& path() const { return session_->path(); }

  private:
    explicit Database(std::shared_ptr<detail::Session> s) : session_(std::move(s)) {}

    template <class T>
    void typedCheck() const {
        session_->checkTypedClass(T::schema().objectSchema(), &T::schema());
    }
    template <class K>
    static Value toValue(const K& k) {
        if constexpr (requires { detail::FieldCodec<K>::toValue(k); }) {
            return detail::FieldCodec<K>::toValue(k);
        } else {
            return Value(k);
        }
    }
    std::shared_ptr<detail::Session> session_;
};

}  // namespace objectstore
