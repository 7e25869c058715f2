#pragma once

#include <cstdint>
#include <memory>

#include "platform/objectstore/Configuration.h"
#include "platform/objectstore/Schema.h"
#include "platform/objectstore/Session.h"

namespace objectstore::detail {

// Brings the tables of a file from the stored schema to the session's schema inside the caller's write
// transaction (foreign keys off): stages the new form of every class, copies what kept its name and type,
// runs the configuration's migration block, drops what was deleted, checks primary keys, replaces the old
// tables and stores the version. Throws Error on any failure; the caller rolls back.
void runMigration(const std::shared_ptr<Session>& session, const Schema& stored, std::uint64_t oldVersion,
                  const Configuration& configuration);

}  // namespace objectstore::detail
