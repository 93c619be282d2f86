#pragma once

// Writes values and whole element trees as value text: into a text it collects
// itself (stringStream) or into a stream it has been given (writeableStream), which
// it then owns and closes when it is released.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/interfaces.h"
#include "foundation/variant.h"
#include "model/model_fwd.h"

namespace VornDocCore {

using vorn::Variant;

class FileBuilderUnit {
public:
    FileBuilderUnit() = default;
    explicit FileBuilderUnit(std::shared_ptr<vorn::WritableStream> stream) : writeableStream(std::move(stream)) {}
    // Closes the stream (see close()).
    ~FileBuilderUnit();

    FileBuilderUnit(const FileBuilderUnit&) = delete;
    FileBuilderUnit& operator=(const FileBuilderUnit&) = delete;

    // When set, all output goes here; set it before the first write.
    std::shared_ptr<vorn::WritableStream> writeableStream;
    // The output while no stream is set.
    std::string stringStream;

    void write(std::string_view text);
    // The keywords of composites go through here; the effect is that of write.
    void writeSubstituteable(std::string_view text) { write(text); }

    // Appends the value text of a value of any kind.
    void writeVariant(const Variant& value);
    // Appends the element structure of the element and its whole subtree.
    void writeElementStructure(const ElementPtr& element);

    // Hands everything written to the stream and lets go of it. A file that is
    // replaced atomically (also behind a binary stream) is put in place now.
    // False when the file could not be written; problem() then says why.
    bool close();

    // Empty unless something could not be written: a value that contains itself,
    // values nested deeper than a reader accepts, or a failed file.
    const std::string& problem() const { return problem_; }

private:
    void writeText(std::string_view text);
    void writeHolder(DataHolder& holder);
    // "v{value}" and "a{[n name],v{value}}".
    void writeValueRecord(const Variant& value);
    void writeAttributeRecord(std::string_view name, const Variant& value);
    // Writes keyword and "{" and counts the list open; false, with nothing written
    // and the problem noted, when the reader would refuse one list more.
    bool openList(std::string_view keyword);
    void closeList();
    // "pair{left,right}": a Pair, and each entry of an object counter.
    void writePair(const Variant& left, const Variant& right);
    void writeStructure(Element& element);
    bool enter(const void* object);
    void leave() { active_.pop_back(); }
    void flushPending();

    std::string pending_;
    std::vector<const void*> active_;
    std::size_t openLists_ = 0;
    std::string problem_;
};

}  // namespace VornDocCore
