#pragma once

// Builds a new element, with all it holds, as one step of the user's Undo menu. While a
// QuietBuild lives, the document records no steps, so naming, typing and filling the new
// element out of the tree leave nothing to undo one by one; addTo then joins the element
// to its parent as the single recorded "add" step, which Undo takes back whole and Redo
// brings back with everything built into it. The document's recording is restored when
// the QuietBuild ends, however it ends.

#include <cstdint>

#include "model/model_fwd.h"

namespace VornDocCore {

class QuietBuild {
public:
    explicit QuietBuild(Document& doc);
    ~QuietBuild();
    QuietBuild(const QuietBuild&) = delete;
    QuietBuild& operator=(const QuietBuild&) = delete;

    // Adds child to parent (at position, or at the end), recorded when the document
    // recorded before the build began; the build stays quiet afterwards.
    void addTo(const ElementPtr& parent, const ElementPtr& child, std::int32_t position = -1);
    // Whether the document recorded steps before the build began.
    bool recording() const { return recording_; }

private:
    Document& doc_;
    const bool recording_;
};

}  // namespace VornDocCore
