#pragma once

// What one read of a project store file gave, for the package loader: whether the
// project could be opened at all, and the message for the user when the file was
// not whole.

#include <string>

namespace VornDocCore {

struct StoreImportResult {
    // False when nothing could be read; the problem then says why.
    bool loaded = false;
    // Empty when the store was whole; otherwise the message for the user, naming the file.
    std::string problem;
};

}  // namespace VornDocCore
