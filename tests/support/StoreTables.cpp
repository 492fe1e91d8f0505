/*
 * Dumps a SQLite file to one string by listing its tables in name order, then printing each
 * table's rows under a bracketed heading. Both steps run through one local query helper on a
 * read-only connection.
 */
#include "support/StoreTables.h"

#include <sqlite3.h>

#include <functional>
#include <vector>

namespace katest {

std::string storeTables(const std::string& path) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle to release; closing null does nothing.
        sqlite3_close(db);
        return "<cannot open " + path + ">";
    }
    const auto each = [db](const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        // A statement that fails to prepare stays null and yields no rows.
        while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
            row(stmt);
        }
        sqlite3_finalize(stmt);
    };
    std::vector<std::string> tables;
    each("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", [&tables](sqlite3_stmt* stmt) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    });
    for (const std::string& table : tables) {
        out += "[" + table + "]\n";
        each("SELECT * FROM \"" + table + "\" ORDER BY 1", [&out](sqlite3_stmt* stmt) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // SQL NULL gives a null pointer, printed as "5:", while empty text prints "3:".
                const unsigned char* text = sqlite3_column_text(stmt, c);
                out += std::to_string(sqlite3_column_type(stmt, c)) + ":" +
                       (text != nullptr ? reinterpret_cast<const char*>(text) : "") + "\t";
            }
            out += "\n";
        });
    }
    sqlite3_close(db);
    return out;
}

} // namespace katest
