#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Data.h"
#include "platform/objectstore/SortOrder.h"

namespace objectstore::detail {

// A value as bound to an SQL parameter.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, foundation::Data>;

// A condition on the rows of one class table: SQL built from schema names only, values bound.
struct Condition {
    std::string sql;
    std::vector<SqlValue> bindings;
};

// What a Results reads: the objects of one class, filtered, ordered (by `_key` last), limited.
struct Query {
    std::string className;
    std::vector<Condition> conditions;  // all must hold
    struct Sort {
        std::string property;
        SortOrder order = SortOrder::ascending;
    };
    std::optional<Sort> sort;
    std::optional<std::size_t> limit;
    // Only the objects of this query: set when a limited query is filtered or sorted again.
    std::shared_ptr<const Query> within;
};

}  // namespace objectstore::detail
