#pragma once

// The second stage of reading value text: a unit cut by UncompileString and what it
// evaluates to (texts, Booleans, lists, bags, pairs, superclass links, elements,
// attributes and value holders).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/variant.h"

namespace VornDocCore {

class Document;
class DataHolder;
class Element;

using vorn::Variant;

class UncompileCodeUnit {
public:
    // Kinds of unit (values of `type`).
    static constexpr std::int32_t StringUnit = 0;
    static constexpr std::int32_t CompositeUnit = 1;
    static constexpr std::int32_t CallUnit = 2;
    static constexpr std::int32_t EmptyUnit = 3;
    static constexpr std::int32_t BooleanUnit = 4;
    static constexpr std::int32_t NumberUnit = 6;

    using UnitList = std::vector<std::unique_ptr<UncompileCodeUnit>>;

    UncompileCodeUnit() = default;
    UncompileCodeUnit(const UncompileCodeUnit&) = delete;
    UncompileCodeUnit& operator=(const UncompileCodeUnit&) = delete;
    // Unit trees can be a thousand levels deep; they are taken apart without recursion.
    ~UncompileCodeUnit();

    // The units between "(" and ")" of a call unit, in order.
    UnitList& paramaters() { return Paramaters_; }
    const UnitList& paramaters() const { return Paramaters_; }
    // The units between "{" and "}" of a composite unit, in order.
    UnitList& ArrayMembers() { return ArrayMembers_; }
    const UnitList& ArrayMembers() const { return ArrayMembers_; }

    // The value the unit stands for. Where the text names something that cannot be
    // built (a pair without its right value, an element without a document to find
    // it in, ...) that unit gives nil, reading goes on, and a message naming the
    // byte position of the unit is left in *failure (the first one only).
    Variant resolveValue(std::string* failure = nullptr) const;

    // Stores resolveValue() into the holder (a new one when nil is given) without
    // undo step, dirty mark or notice, and answers the holder.
    std::shared_ptr<DataHolder> resolveInject(std::shared_ptr<DataHolder> holder, std::string* failure = nullptr) const;

    std::string symbol;
    std::shared_ptr<Document> mainDocument;
    std::int32_t type = EmptyUnit;
    // 1-based byte position of the unit's first byte in the text it was read from.
    std::size_t position = 0;

private:
    UnitList Paramaters_;
    UnitList ArrayMembers_;
};

// Reads one value from value text: tokenizer and evaluator in one call, for the
// readers of coded values. `ok` is false when the text was damaged or named
// something that could not be built; `message` then names the byte position and the
// problem, and `value` holds what could be read.
struct ValueTextReading {
    Variant value;
    bool ok = true;
    std::string message;
};

ValueTextReading readValueText(std::string_view text, const std::shared_ptr<Document>& document);

}  // namespace VornDocCore
