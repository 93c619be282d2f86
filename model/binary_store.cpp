/*
 * Writes a document as nested tagged records and puts the result in a file. The bytes are built
 * whole in memory by the model's event handlers, which report trouble through a shared store
 * problem rather than a return value. binaryStoreBytes therefore takes that problem before and
 * after the run, and writeBinaryStore hands it to writeStoreFile as the producer of the contents.
 */
#include "model/binary_store.h"

#include <string_view>

#include "foundation/binary_stream.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/store_file.h"
#include "model/xml_store.h"

namespace VornDocCore {

namespace {

// A record's opening: the tag byte, the byte count and the bytes.
void writeOpening(vorn::WritableStream& stream, char tag, std::string_view text)
{
    // The name "Width" becomes 'a', the count 5 in eight bytes, then its five bytes: 14 bytes
    // before any nested record.
    std::string head(1, tag);
    vorn::appendUInt64LE(head, text.size());
    stream.write(head);
    stream.write(text);
}

void writeClosing(vorn::WritableStream& stream) { stream.write("/"); }

}  // namespace

bool binaryStoreBytes(Document& document, std::string& bytes, std::string* problem)
{
    // Discards a problem left from earlier work, so that the one taken below belongs to this run.
    takeStoreProblem();
    std::string room;
    reserveLikeLastStore(room, document);
    vorn::StringStream out(std::move(room));
    document.saveAsVornBinary(out);
    std::string found = takeStoreProblem();
    // On failure the caller's bytes stay untouched.
    if (!found.empty()) {
        if (problem) *problem = std::move(found);
        return false;
    }
    bytes = out.take();
    return true;
}

bool writeBinaryStore(Document& document, const std::filesystem::path& target, StoreFileIdentity* written)
{
    return writeStoreFile(
        target, [&](std::string& out, std::string* problem) { return binaryStoreBytes(document, out, problem); },
        written);
}

// ---------------------------------------------------------------- the binary events of the model

void Element::saveAsVornBinaryEvent(vorn::WritableStream& stream)
{
    // The element record opens in the first callback and closes in the last, so whatever is
    // written between them nests inside it.
    saveElementTree(
        *this,
        [&](Element& element) {
            writeOpening(stream, 'e', element.tag);
            if (auto holder = element.valueIfAny(); holder && !holder->isLeftOutOfStores())
                holder->saveAsVornBinary(stream);
        },
        [&](Element& element, const std::string& name, const Variant& value) {
            writeOpening(stream, 'a', name);
            if (value.isText()) writeOpening(stream, 'v', value.text());
            else writeOpening(stream, 'c', codedValueText(value, name, element));
            // Two closings: the first ends the value record, the second the attribute around it.
            writeClosing(stream);
            writeClosing(stream);
        },
        [&](Element&) { writeClosing(stream); });
}

void Attribute::saveAsVornBinaryEvent(vorn::WritableStream& stream)
{
    writeOpening(stream, 'a', tag);
    if (auto holder = valueIfAny()) holder->saveAsVornBinary(stream);
    writeClosing(stream);
}

void DataHolder::saveAsVornBinaryEvent(vorn::WritableStream& stream)
{
    // Writes no record at all, not even a closing, so the enclosing record stays balanced.
    if (isLeftOutOfStores()) return;
    const Variant& value = storedValue();
    if (value.isText()) writeOpening(stream, 'v', value.text());
    else writeOpening(stream, 'c', codedValueText(value, *this));
    writeClosing(stream);
}

}  // namespace VornDocCore
