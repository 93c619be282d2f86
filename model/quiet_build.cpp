#include "model/quiet_build.h"

#include "model/document.h"
#include "model/element.h"

namespace VornDocCore {

QuietBuild::QuietBuild(Document& doc) : doc_(doc), recording_(doc.recordUndoRedo) { doc_.recordUndoRedo = false; }

QuietBuild::~QuietBuild() { doc_.recordUndoRedo = recording_; }

void QuietBuild::addTo(const ElementPtr& parent, const ElementPtr& child, std::int32_t position)
{
    if (!parent) throw vorn::NilObjectException("QuietBuild.addTo");
    struct Quiet {
        Document& doc;
        ~Quiet() { doc.recordUndoRedo = false; }
    } quietAfter{doc_};
    doc_.recordUndoRedo = recording_;
    parent->addChildElement(child, true, position);
}

}  // namespace VornDocCore
