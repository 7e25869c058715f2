#pragma once

#include "platform/objectstore/Schema.h"

namespace wotd {

// Every persisted class of the shared database (29), each under its own class name, in a fixed order.
// The main application declares the same classes; the file's tables follow this schema.
const objectstore::Schema& sharedSchema();

}  // namespace wotd
