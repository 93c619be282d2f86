#pragma once

// Raises a document's read flags (disableSigChange, disableDocumentChanged) for the
// length of a read or an import, so that filling the tree makes no undo steps, dirty
// marks or notices, and lowers them on every way out.

#include "model/document.h"

namespace VornDocCore {

class DocumentReadFlags {
public:
    explicit DocumentReadFlags(Document& document) : document_(document)
    {
        document_.disableSigChange = true;
        document_.disableDocumentChanged = true;
    }
    ~DocumentReadFlags()
    {
        document_.disableSigChange = false;
        document_.disableDocumentChanged = false;
    }
    DocumentReadFlags(const DocumentReadFlags&) = delete;
    DocumentReadFlags& operator=(const DocumentReadFlags&) = delete;

private:
    Document& document_;
};

}  // namespace VornDocCore
