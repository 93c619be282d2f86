#pragma once

// What the sources of the SQLite store share: the fingerprints of rows, and the upkeep of
// what a save fills. Private to the model layer's SQLite store sources.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "foundation/variant.h"
#include "model/element.h"
#include "model/value_text_writer.h"

namespace VornDocCore::store_parts {

// Empties a set or map that a save fills and the next one starts from empty. clear()
// keeps every bucket and sweeps them all: after a save that visited every element of a
// large project, each later save of one value would sweep tens of thousands of empty
// buckets, several times over, for a handful of entries. Many buckets are given back
// instead: a save that fills the table again grows it as it goes.
template <typename Table>
inline void emptyForNextSave(Table& table)
{
    constexpr std::size_t kBucketsKept = 256;
    if (table.bucket_count() > kBucketsKept) Table().swap(table);
    else table.clear();
}

inline ElementPtr selfOf(Element& element) { return std::static_pointer_cast<Element>(element.selfAsWeakRef().lock()); }

// Fingerprints of what a row holds: its data text, and whether it is a coded value
// or a plain text.
constexpr std::uint64_t kCodedRow = 0x9e3779b97f4a7c15ull;

inline std::uint64_t rowHash(std::string_view data, bool coded)
{
    return std::hash<std::string_view>{}(data) ^ (coded ? kCodedRow : 0);
}

// The fingerprint of the row a value is written as; nullopt when it cannot be
// written whole (the save then stops on it as before).
inline std::optional<std::uint64_t> rowHashOf(const Variant& value)
{
    if (value.isText()) return rowHash(value.text(), false);
    FileBuilderUnit writer;
    writer.writeVariant(value);
    if (!writer.problem().empty()) return std::nullopt;
    return rowHash(writer.stringStream, true);
}

}  // namespace VornDocCore::store_parts
