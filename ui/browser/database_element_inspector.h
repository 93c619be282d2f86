#pragma once

// DatabaseElementInspector: a panel that shows one element of one document. It keeps
// the element and its document and raises openElement when a host asks it to show an
// element; the element browser is built on it.

#include <functional>
#include <string>

#include "model/model_fwd.h"
#include "ui/views/view.h"

namespace VornDocCore {

using elementSelectedAction = std::function<void(const ElementPtr& element)>;

class DatabaseElementInspector : public View {
    Q_OBJECT
public:
    explicit DatabaseElementInspector(QWidget* parent = nullptr);
    ~DatabaseElementInspector() override;

    // The element last opened and the document it was opened with.
    ElementPtr openedElement;
    DocumentPtr mainDocument;
    // Called by informElementSelected; no callback until a host sets one.
    elementSelectedAction action_ElementSelected;

    // The host's entry point: remembers both, then raises openElement.
    virtual void openElement(const ElementPtr& element, const DocumentPtr& document);
    // Raises elementChanged with both arguments.
    virtual void elementChanged(const std::string& kind, const NodePtr& node);
    // Calls action_ElementSelected when set.
    virtual void informElementSelected(const ElementPtr& element);

protected:
    // Events for the subclass.
    virtual void openElementEvent(const ElementPtr& /*element*/) {}
    virtual void elementChangedEvent(const std::string& /*kind*/, const NodePtr& /*node*/) {}
};

}  // namespace VornDocCore
