#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/CommandContext.h"
#include "platform/objectstore/DynamicObject.h"
#include "platform/objectstore/Schema.h"
#include "platform/objectstore/Value.h"

namespace host {

// `app put|get|delete`: objects of the shared database's classes by property name, through the object
// store opened as the extension opens it (so the file is created or migrated to the current version).
// Anything wrong (unknown class or property, a value of the wrong type, a missing or duplicate primary key,
// a key or link target that is not stored) throws UsageError before anything is committed; a database file
// created only for a rejected put is removed. A database that cannot be opened or written throws
// objectstore::Error, with nothing committed.
//   put     adds one object; with `update` an object already stored under the same primary key (or, for a
//           class without one, the "_key" member) gets the given properties and keeps the others. Prints
//           the stored object.
//   get     one object, or all of the class as an array in stored order (a stored text that is not UTF-8
//           is a one-line error naming the property)
//   delete  deletes one object (lists lose it, links to it are cleared) and says which
// KEY is the primary key's value, or the object's `_key` for a class without a primary key.
int execute(const PutObject& command, CommandContext& context);
int execute(const GetObjects& command, CommandContext& context);
int execute(const DeleteObject& command, CommandContext& context);

// The value of a property written in JSON (docs/cli.md): integers for Int/Int16 and links (the target's
// `_key`), true/false, numbers for Double/Float, strings for text, standard base64 for data, seconds
// since the epoch or ISO 8601 text with a zone for dates, canonical text for UUIDs, arrays for lists, null
// for no value. Throws UsageError naming the property when the JSON does not fit (kind, range, format,
// null on a required property).
objectstore::Value valueFromJSON(const objectstore::ObjectSchema& objectSchema,
                                 const objectstore::Property& property, const nlohmann::json& json);

// The stored object as JSON: "_key" first, then every stored property in declaration order, encoded as
// valueFromJSON reads it (dates as seconds); a value of an unexpected stored type as its storage class.
nlohmann::ordered_json objectToJSON(const objectstore::DynamicObject& object);

}  // namespace host
