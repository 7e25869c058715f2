// The documented table layout of the shared database (docs/storage-format.md) against the file the
// program creates: other programs write this file from the document alone.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedDatabaseManager.h"
#include "ReriDaRerOzuZuzeziRorovodez/storage/SharedSchema.h"
#include "tests/extension/storage/SharedStorageTestSupport.h"

namespace wotd {
namespace {

// A column as the document describes it: name, declared SQL type and whether it may hold NULL. The
// defaulted == compares all three fields.
struct Column {
    std::string name;
    std::string type;
    bool nullable = false;
    friend bool operator==(const Column&, const Column&) = default;
};

// Lets gtest print mismatched column lists readably, e.g. "lemma TEXT NOT NULL".
std::ostream& operator<<(std::ostream& out, const Column& c) {
    return out << c.name << " " << c.type << (c.nullable ? " NULL" : " NOT NULL");
}

// A documented table: its columns in order and the names of the list tables that belong to its
// class.
struct Table {
    std::vector<Column> columns;
    std::set<std::string> listTables;
};

// The cells of a Markdown table row, trimmed ("| a | b |" gives {"a", "b"}).
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    // substr(1) drops the leading '|'. getline then yields one piece per following '|' and stops
    // after the last one, which leaves nothing behind.
    std::stringstream in(line.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        // A cell made only of spaces has no first non-space character, so it becomes "".
        out.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return out;
}

// Strips one pair of the given quote character only when it both opens and closes the text;
// anything else is returned unchanged.
std::string unquote(const std::string& s, char quote) {
    return s.size() >= 2 && s.front() == quote && s.back() == quote ? s.substr(1, s.size() - 2) : s;
}

// The "#### `Class`" sections: their column rows and the list tables they name (`"Class.property"`).
std::map<std::string, Table> documentedTables() {
    std::ifstream in(std::filesystem::path(WOTD_SOURCE_DIR) / "docs/storage-format.md");
    std::map<std::string, Table> tables;
    Table* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("#### ")) {
            // operator[] creates the entry. The pointer stays valid as later sections are added,
            // because std::map does not move its nodes.
            current = &tables[unquote(line.substr(5), '`')];
        } else if (line.starts_with("### ") || line.starts_with("## ")) {
            // A higher-level heading ends the current class section, so rows after it are not
            // credited to that class.
            current = nullptr;
        } else if (current && line.starts_with("| `")) {
            const auto c = cells(line);
            // Rows with fewer than three cells are skipped; the third cell reading exactly "yes"
            // marks the column nullable.
            if (c.size() >= 3) current->columns.push_back({unquote(c[0], '`'), c[1], c[2] == "yes"});
        } else if (current && line.starts_with("List tables:")) {
            // Each name sits between a backtick-quote pair and a quote-backtick pair. For `"A.b"`,
            // at + 2 skips the opening pair and the substring up to close gives A.b.
            for (std::size_t at = line.find("`\""); at != std::string::npos; at = line.find("`\"", at + 1)) {
                const auto close = line.find("\"`", at + 2);
                if (close == std::string::npos) break;
                current->listTables.insert(line.substr(at + 2, close - at - 2));
            }
        }
    }
    return tables;
}

std::vector<std::vector<std::string>> query(sqlite3* db, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* stmt = nullptr;
    // A statement that fails to prepare yields no rows, so the comparison below fails rather than
    // throwing.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> r;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = sqlite3_column_text(stmt, i);
            // A NULL cell becomes "" so every row keeps one string per column.
            r.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Each test gets a fresh empty container, so the file checked below is one the program has just
// created.
class SharedStorageFormat : public testing::SharedContainerTest {};

TEST_F(SharedStorageFormat, DocumentedTablesMatchTheCreatedFile) {
    { auto db = SharedDatabaseManager::openDatabase(); }
    const auto documented = documentedTables();
    // With section names unique as map keys, equal counts plus the lookup of every class make
    // documented sections and classes match one-to-one.
    ASSERT_EQ(documented.size(), sharedSchema().classes.size());

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(databaseFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    for (const auto& cls : sharedSchema().classes) {
        const auto doc = documented.find(cls.className);
        ASSERT_NE(doc, documented.end()) << cls.className << " is not documented";

        std::vector<Column> stored;
        for (const auto& r : query(db, "SELECT name, type, \"notnull\" FROM pragma_table_info('" +
                                           cls.className + "') ORDER BY cid")) {
            // _key is the store's own row key and is left out of the documented columns.
            if (r[0] == "_key") continue;
            stored.push_back({r[0], r[1], r[2] == "0"});
        }
        EXPECT_EQ(doc->second.columns, stored) << cls.className;

        std::set<std::string> lists;
        // List tables are named after their class followed by a dot, e.g.
        // "CollectionObject.words".
        for (const auto& r : query(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '" +
                                           cls.className + ".%'")) {
            lists.insert(r[0]);
        }
        EXPECT_EQ(doc->second.listTables, lists) << cls.className;
    }
    sqlite3_close(db);
}

}  // namespace
}  // namespace wotd
