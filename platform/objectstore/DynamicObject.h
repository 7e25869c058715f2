#pragma once

#include <memory>
#include <string_view>

#include "platform/objectstore/Schema.h"
#include "platform/objectstore/Session.h"
#include "platform/objectstore/Value.h"

namespace objectstore {

// A stored object seen by property name, for migrations and tools.
//
// get() returns the stored value as it is: a value of the property's kind when it fits the declared type
// (integers 0/1 of a Bool column as bool, numbers of a Date column as Date, canonical text of a UUID
// column as UUID, keys of a link column as ObjectKey), otherwise the value by its storage class (integer,
// double, text, data). Lists come as a ValueList in list order; an inverse relation as a ValueList of the
// origin objects' keys.
// set() writes a value of the property's kind (an integer also fits Double and Float, a text in canonical
// form fits UUID, an integer 0/1 fits Bool); anything else, null on a non-optional property, an unknown
// property, or writing an object that is read-only (the old side of a migration) or outside a write
// transaction throws Error. Reading or writing an object that was deleted throws Error.
class DynamicObject {
  public:
    DynamicObject(std::shared_ptr<detail::Session> session, std::shared_ptr<const ObjectSchema> schema,
                  detail::TableSet tables, ObjectKey key);

    ObjectKey key() const { return key_; }
    Value get(std::string_view property) const;
    void set(std::string_view property, Value value);
    const ObjectSchema& objectSchema() const { return *schema_; }

    const detail::TableSet& tables() const { return tables_; }

  private:
    std::shared_ptr<detail::Session> session_;
    std::shared_ptr<const ObjectSchema> schema_;
    detail::TableSet tables_;
    ObjectKey key_;
};

}  // namespace objectstore
