#pragma once

// What the sources of the project store's connection share: how a connection is opened,
// how a row is told apart, and the hashes of a file's pages. Private to the model
// layer's store sources.

#include <atomic>
#include <list>
#include <memory>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include "foundation/ci_text.h"
#include "foundation/file_identity.h"
#include "model/element_tables.h"

namespace VornDocCore {

// A prepared statement kept for the next use, with its place among the most recently used.
struct ProjectDatabase::CachedStatement {
    std::unique_ptr<SQLite::Statement> statement;
    std::list<std::string>::iterator order;
};

}  // namespace VornDocCore

namespace VornDocCore::table_parts {

inline std::string folded(std::string_view s) { return vorn::lowerAscii(s); }

// A store's connection is used by one thread only (the background check opens one of
// its own): SQLite need not lock the connection around every call, a reading of a
// column among them.
constexpr int kOneThread = SQLITE_OPEN_NOMUTEX;

// A column of the current row, as the bytes SQLite holds.
inline std::string_view columnText(sqlite3_stmt* statement, int i)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
    return std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, i)));
}

inline std::uint32_t bigEndian32(const unsigned char* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// The most tables read ahead in one select. Each costs a part of the statement's
// program; a hundred at a time leave the cost of a statement, its parsing, planning
// and locking, spread thin.
constexpr int kTablesReadAhead = 100;

// What a row of an element's table is, as RowsBeingRead tells it: 0 an attribute row or
// the element's value row; 1 a reference row that is whole; 2 any other row: one of
// another type, one whose id holds a NUL byte (no element or attribute name has one),
// one holding a number, or one whose text value is kept as bytes holding a NUL byte.
// Told by a function of the connection rather than by an expression in the statement:
// the statement that reads a hundred tables then costs a call for each, not a hundred
// copies of a long expression to parse and plan.
enum RowKind { kOrdinaryRow = 0, kWholeReferenceRow = 1, kStrayRow = 2 };

// A hash of each page of the file open on connection, read through the connection's own
// handle a piece at a time; false (and no pages) when it cannot be read or stop is set.
bool hashPagesOf(sqlite3* connection, unsigned pageSize, std::vector<std::uint64_t>& pages,
                 const std::atomic<bool>* stop = nullptr);

// The record of the pages of file, read on a connection of the background's own, for
// the file as it was noted (as, and the hash of its first page): the same file of the
// same size whose first page still reads the same. A change of its times alone (a touch,
// a mode, an attribute) is no reason to give up; a status that moves while the pages are
// read has them read again, a few times at most.
std::optional<std::vector<std::uint64_t>> recordPagesOf(sqlite3* connection, const std::filesystem::path& file,
                                                        const vorn::FileIdentity& as, std::uint64_t firstPage,
                                                        unsigned pageSize, const std::atomic<bool>& stop);

}  // namespace VornDocCore::table_parts
