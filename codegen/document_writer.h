#pragma once

// The writer of one generated source file. It counts the lines it writes (a line ends
// with a line feed) and keeps the line map: at the line where an element's
// generated text begins, the code writers register that element, so that a compiler
// message about a line of the file can be traced back to the element that caused it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_fwd.h"

namespace VornCodeCore {

using VornDocCore::ElementPtr;

// One entry of a line map: the element whose generated text begins at lineNumber.
struct ObjectiveCSourceLine {
    std::int32_t lineNumber = 0;
    ElementPtr theElement;
};

class DocumentWriter {
public:
    // With a file: creates it (or empties it) and writes into it. Without one (an empty
    // path) the text is collected in data.
    explicit DocumentWriter(std::filesystem::path file = {});
    ~DocumentWriter();
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    // The written text of a writer made without a file; empty otherwise.
    std::string data;
    // Line ends are counted only while this is true.
    bool trackLineCount = false;
    // The 1-based number of the line the next written character belongs to.
    std::int32_t lineCount = 1;
    // The file given to the constructor; empty for a collecting writer.
    std::filesystem::path file;
    // The line map, in registration order (and so in order of lineNumber).
    std::vector<ObjectiveCSourceLine> sourceLines;

    // Appends the text unchanged and counts its line feeds.
    void write(std::string_view text);
    // Registers element at the writer's current line. The line argument is what the
    // callers believe the current line to be; the writer's own count is what is kept.
    void addSourceLine(std::int32_t line, const ElementPtr& element);
    // The entry whose section holds the line: the last entry at or before it; for a
    // line before the first entry, the last entry. nullptr for an empty map.
    const ObjectiveCSourceLine* getSourceLineForNumber(std::int32_t line) const;
    // Closes the file; the line map stays. Harmless when already closed or collecting.
    void destroy();

    // Appends the text and the line map of a collecting writer, as if they had been
    // written here: its entries move down by the lines already written here.
    void appendWriter(const DocumentWriter& block);

    // Whether the file could not be created or a write to it failed, and why.
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    void noteStreamFailure(const char* what);

    std::unique_ptr<std::ofstream> writer_;
    std::string failure_;
};

}  // namespace VornCodeCore
