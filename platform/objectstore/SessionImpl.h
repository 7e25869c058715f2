#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/objectstore/Connection.h"
#include "platform/objectstore/KeptConnections.h"
#include "platform/objectstore/Schema.h"
#include "platform/objectstore/Session.h"
#include "platform/objectstore/Transaction.h"

namespace objectstore::detail {

// A class's SQL, prepared once per schema and shared by every connection using that schema.
struct ClassInfo {
    std::shared_ptr<const ObjectSchema> schema;
    std::string table;                    // quoted
    std::vector<std::size_t> columns;     // properties with a column, in declaration order
    std::vector<std::size_t> lists;       // list properties
    std::vector<std::string> listTables;  // quoted, parallel to lists
    std::optional<std::size_t> primaryKey;
    std::string selectSql, insertSql, updateSql, deleteSql, existsSql, findByPrimaryKeySql;
    std::vector<std::string> listSelectSql, listDeleteSql, listInsertSql;  // parallel to lists
};

struct CompiledSchema {
    Schema schema;
    std::string fingerprint;
    std::vector<ClassInfo> classes;
    std::unordered_map<std::string, std::size_t> byName;

    const ClassInfo* find(std::string_view className) const {
        auto it = byName.find(std::string(className));
        return it == byName.end() ? nullptr : &classes[it->second];
    }
};

// A text that identifies a schema completely (names, types, flags, targets, initial values).
std::string fingerprint(const Schema&);
// The compiled form of the schema, shared process-wide per fingerprint.
std::shared_ptr<const CompiledSchema> compile(const Schema&, const std::string& fingerprint);

struct Session::Impl {
    std::unique_ptr<Connection> connection;
    std::shared_ptr<const CompiledSchema> compiled;
    std::filesystem::path path;
    bool readOnly = false;
    std::optional<Transaction> write;
    std::optional<Transaction> read;
    int readDepth = 0;  // nested read blocks share the outermost one's transaction
    std::vector<const void*> checkedTypes;
    // Set for a file session whose connection may be kept for later opens of the file when it ends.
    std::optional<KeptConnections::Ticket> keep;
    // Whether this session wrote to the file (created, migrated or compacted it, or began a write
    // transaction). Its connection is then closed, with every kept one to the file, so that the last close
    // checkpoints and removes the log as it always did.
    bool changedFile = false;

    const ClassInfo& info(std::string_view className) const;
    void requireWrite(std::string_view what) const;
    // Keeps or closes the connection when the session ends.
    void releaseConnection() noexcept;
};

}  // namespace objectstore::detail
