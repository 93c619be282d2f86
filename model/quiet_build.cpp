/*
 * Saves the document's recording flag and raises its quiet depth; addTo lifts both for a single
 * call.
 */
#include "model/quiet_build.h"

#include "model/document.h"
#include "model/element.h"

namespace VornDocCore {

QuietBuild::QuietBuild(Document& doc) : doc_(doc), recording_(doc.recordUndoRedo)
{
    doc_.recordUndoRedo = false;
    ++doc_.quietDepth_;
}

QuietBuild::~QuietBuild()
{
    --doc_.quietDepth_;
    doc_.recordUndoRedo = recording_;
}

void QuietBuild::addTo(const ElementPtr& parent, const ElementPtr& child, std::int32_t position)
{
    if (!parent) throw vorn::NilObjectException("QuietBuild.addTo");
    // The addition is the user's edit: recorded, or noted when the document records nothing.
    struct Quiet {
        Document& doc;
        // Runs even if addChildElement throws, so ~QuietBuild's decrement stays balanced.
        ~Quiet()
        {
            doc.recordUndoRedo = false;
            ++doc.quietDepth_;
        }
    } quietAfter{doc_};
    doc_.recordUndoRedo = recording_;
    // Takes off this build's count only: nested in another, the depth goes from 2 to 1, not 0.
    --doc_.quietDepth_;
    parent->addChildElement(child, true, position);
}

}  // namespace VornDocCore
