/*
 * Writes generated text either to a file stream or into a string in memory, and the presence of a
 * stream decides which. The line count advances as text passes through, and registered elements
 * take their position from it, so register an element before writing its text. The first stream
 * failure is kept, and later text no longer reaches the file.
 */
#include "codegen/document_writer.h"

#include "language/compile_able.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace VornCodeCore {

DocumentWriter::DocumentWriter(std::filesystem::path path) : file(std::move(path))
{
    if (file.empty()) return;
    writer_ = std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!*writer_) noteStreamFailure("create");
}

DocumentWriter::~DocumentWriter() { destroy(); }

void DocumentWriter::write(std::string_view text)
{
    if (writer_) {
        if (writer_->is_open() && !failed()) {
            writer_->write(text.data(), static_cast<std::streamsize>(text.size()));
            if (!*writer_) noteStreamFailure("write");
        }
    } else {
        data.append(text);
    }
    // Counted even after a failed write, so the map does not depend on the stream.
    if (trackLineCount) lineCount += static_cast<std::int32_t>(std::count(text.begin(), text.end(), LF));
}

void DocumentWriter::addSourceLine(std::int32_t /*line*/, const ElementPtr& element)
{
    sourceLines.push_back({lineCount, element});
}

const ObjectiveCSourceLine* DocumentWriter::getSourceLineForNumber(std::int32_t line) const
{
    if (sourceLines.empty()) return nullptr;
    // Sections run from an entry's line up to the next entry's line; of entries on the
    // same line the last one registered owns it.
    auto after = std::upper_bound(sourceLines.begin(), sourceLines.end(), line,
                                  [](std::int32_t l, const ObjectiveCSourceLine& s) { return l < s.lineNumber; });
    if (after == sourceLines.begin()) return &sourceLines.back();
    return &*(after - 1);
}

void DocumentWriter::destroy()
{
    if (!writer_ || !writer_->is_open()) return;
    writer_->close();
    // Closing flushes buffered text, so a write error may surface only now.
    if (!*writer_ && !failed()) noteStreamFailure("close");
}

void DocumentWriter::appendWriter(const DocumentWriter& block)
{
    const std::int32_t shift = lineCount - 1;
    for (const auto& entry : block.sourceLines) sourceLines.push_back({entry.lineNumber + shift, entry.theElement});
    write(block.data);
}

void DocumentWriter::noteStreamFailure(const char* what)
{
    // Read first, because building the text below could change errno.
    const int error = errno;
    failure_ = std::string("Could not ") + what + " the file '" + file.string() + "'";
    if (error != 0) failure_ += std::string(": ") + std::strerror(error);
}

}  // namespace VornCodeCore
