#include "model/value_text_writer.h"

#include <algorithm>
#include <charconv>

#include "foundation/atomic_file.h"
#include "foundation/binary_stream.h"
#include "foundation/ci_text.h"
#include "foundation/dictionary.h"
#include "foundation/vorn_array.h"
#include "foundation/vorn_object_counter.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/store_nesting.h"
#include "model/super_class_association.h"
#include "model/value_text_tokenizer.h"

namespace VornDocCore {

namespace {

// Output for a stream is collected and handed over in pieces of about this size.
constexpr std::size_t streamChunk = 64 * 1024;

vorn::AtomicFile* atomicFileBehind(vorn::WritableStream* stream)
{
    // A binary stream over an atomic file is looked through; nothing else wraps.
    for (int hops = 0; stream && hops < 8; ++hops) {
        if (auto* file = dynamic_cast<vorn::AtomicFile*>(stream)) return file;
        auto* binary = dynamic_cast<vorn::BinaryOutputStream*>(stream);
        stream = binary ? binary->target().get() : nullptr;
    }
    return nullptr;
}

// An attribute of an element as its property reads it. An element outside any
// document (an unregistered one from a damaged text) cannot make a missing
// attribute, so there only what is present is read.
Variant attributeOf(Element& element, const char* name)
{
    if (element.mainDocument()) return element.attributeValue(name);
    auto attribute = element.lookUpAttribute(name);
    return attribute ? attribute->value()->data() : Variant();
}

}  // namespace

FileBuilderUnit::~FileBuilderUnit() { close(); }

void FileBuilderUnit::write(std::string_view text)
{
    if (writeableStream) {
        pending_.append(text);
        if (pending_.size() >= streamChunk) flushPending();
    } else {
        stringStream.append(text);
    }
}

void FileBuilderUnit::flushPending()
{
    if (writeableStream && !pending_.empty()) writeableStream->write(pending_);
    pending_.clear();
}

bool FileBuilderUnit::close()
{
    if (!writeableStream) return problem_.empty();
    flushPending();
    bool ok = true;
    if (auto* file = atomicFileBehind(writeableStream.get())) {
        ok = file->commit();
        if (!ok && problem_.empty()) problem_ = file->error();
    }
    writeableStream.reset();
    return ok && problem_.empty();
}

bool FileBuilderUnit::enter(const void* object)
{
    if (std::find(active_.begin(), active_.end(), object) != active_.end()) {
        if (problem_.empty()) problem_ = "A value contains itself; the repeated value was left out.";
        return false;
    }
    active_.push_back(object);
    return true;
}

bool FileBuilderUnit::openList(std::string_view keyword)
{
    // Counted as the reader counts: every list opened in the text, the records of
    // elements, attributes and value holders among them.
    if (openLists_ >= UncompileString::maxNesting) {
        if (problem_.empty())
            problem_ = "Values are nested more than " + std::to_string(UncompileString::maxNesting) +
                       " levels deep; the deeper ones were left out.";
        return false;
    }
    ++openLists_;
    writeSubstituteable(keyword);
    write("{");
    return true;
}

void FileBuilderUnit::closeList()
{
    write("}");
    --openLists_;
}

void FileBuilderUnit::writeText(std::string_view text)
{
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, text.size());
    (void)ec;
    if (writeableStream) {
        write("[");
        write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
        write(" ");
        write(text);
        write("]");
        return;
    }
    // The common case, string mode, in one growth of the buffer.
    auto& out = stringStream;
    out.reserve(out.size() + text.size() + 3 + static_cast<std::size_t>(end - digits));
    out.push_back('[');
    out.append(digits, end);
    out.push_back(' ');
    out.append(text);
    out.push_back(']');
}

void FileBuilderUnit::writeHolder(DataHolder& holder) { writeValueRecord(holder.data()); }

void FileBuilderUnit::writeValueRecord(const Variant& value)
{
    if (!openList("v")) return;
    writeVariant(value);
    closeList();
}

void FileBuilderUnit::writePair(const Variant& left, const Variant& right)
{
    if (!openList("pair")) return;
    writeVariant(left);
    write(",");
    writeVariant(right);
    closeList();
}

void FileBuilderUnit::writeVariant(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Nil: return;
    case Variant::Kind::Text: writeText(value.text()); return;
    case Variant::Kind::Boolean: write(value.toBool() ? "true" : "false"); return;
    case Variant::Kind::Integer:
    case Variant::Kind::Double:
        write("\"");
        write(value.toString());
        write("\"");
        return;
    case Variant::Kind::Object: break;
    }

    const vorn::Object* object = value.object().get();
    if (auto* list = dynamic_cast<const VornAppCore::VornArray*>(object)) {
        if (!enter(object)) return;
        if (openList(dynamic_cast<const ElementArray*>(object) ? "eleArray" : "array")) {
            bool first = true;
            for (const auto& item : *list) {
                if (!first) write(",");
                first = false;
                writeVariant(item);
            }
            closeList();
        }
        leave();
    } else if (auto* counter = dynamic_cast<const VornAppCore::VornObjectCounter*>(object)) {
        if (!enter(object)) return;
        if (openList("objectCounter")) {
            bool first = true;
            counter->elements().forEach([&](const Variant& key, const Variant& count) {
                if (!first) write(",");
                first = false;
                writePair(key, count);
            });
            closeList();
        }
        leave();
    } else if (auto* pair = dynamic_cast<const vorn::Pair*>(object)) {
        if (!enter(object)) return;
        writePair(pair->left, pair->right);
        leave();
    } else if (auto element = value.as<Element>()) {
        // A document too: every element is written as a reference by its id.
        if (!openList("eleRef")) return;
        // An element whose "id" value was undone still has its id as its tag.
        std::string id = attributeOf(*element, "id").toString();
        writeText(id.empty() ? element->tag : id);
        closeList();
    } else if (auto attribute = value.as<Attribute>()) {
        if (!enter(object)) return;
        writeAttributeRecord(attribute->tag, attribute->value()->data());
        leave();
    } else if (auto holder = value.as<DataHolder>()) {
        if (!enter(object)) return;
        writeHolder(*holder);
        leave();
    } else if (auto* link = dynamic_cast<const superClassAssociation*>(object)) {
        if (!enter(object)) return;
        if (openList("supCA")) {
            writeText(link->powerManner);
            write(",");
            writeVariant(link->value);
            closeList();
        }
        leave();
    } else {
        write("\"");
        write(value.toString());
        write("\"");
    }
}

void FileBuilderUnit::writeElementStructure(const ElementPtr& element)
{
    if (element) writeStructure(*element);
}

void FileBuilderUnit::writeAttributeRecord(std::string_view name, const Variant& value)
{
    if (!openList("a")) return;
    writeText(name);
    write(",");
    writeValueRecord(value);
    closeList();
}

void FileBuilderUnit::writeStructure(Element& top)
{
    // A work-list rather than the call stack: each element whose record is open, with
    // the place of its next child. The first is the project's root, level 1.
    struct Open {
        ElementPtr held;
        Element* element;
        VornArrayPtr children;
        std::int32_t next = 0;
    };
    std::vector<Open> open;
    const auto begin = [&](Element& element, ElementPtr held) {
        if (!enter(&element)) return;
        if (!openList("e")) {
            leave();
            return;
        }
        writeText(element.tag);
        auto holder = element.value();
        if (!holder->isLeftOutOfStores()) {
            write(",");
            writeHolder(*holder);
        }
        element.forEachAttribute([&](const std::string& name, const Variant& value) {
            if (vorn::equalsIgnoreCase(name, "id") || DataHolder::isEmptyValue(value)) return;
            // Written as an attribute node with its value holder is written.
            write(",");
            writeAttributeRecord(name, value);
        });
        open.push_back({std::move(held), &element, element.childElements()});
    };
    begin(top, nullptr);
    while (!open.empty()) {
        Open& at = open.back();
        // By position: reading a child's attributes may load them, so no iterator is kept.
        if (at.next < at.children->count()) {
            auto child = at.children->item(at.next++).as<Element>();
            if (!child) continue;
            if (attributeOf(*child, "weak").toBool() && child->childElements()->count() == 0 &&
                child->value()->isEmpty())
                continue;
            // No reader would take it back: the save is refused rather than cut.
            if (open.size() >= static_cast<std::size_t>(maxStoreNesting)) {
                if (problem_.empty()) problem_ = storeNestingProblem(at.element->tag);
                continue;
            }
            write(",");
            Element& next = *child;
            begin(next, std::move(child));
            continue;
        }
        closeList();
        leave();
        open.pop_back();
    }
}

}  // namespace VornDocCore
