/*
 * Chooses and builds the editor widget for a given kind of editor. A replaceable factory, held in
 * one shared slot, is asked first; while the slot is empty, a switch creates the built-in editor,
 * with a labelled placeholder for a kind it has no case for. A factory therefore affects only
 * editors made after it is set.
 */
#include "ui/windows/project_window_editors.h"

#include <QLabel>

#include "model/element.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/editors/image_viewer_editor.h"
#include "ui/editors/node_value_editor.h"
#include "ui/settings/project_editor.h"
#include "ui/settings/target_editor.h"

namespace ProjectWindowEditors {

namespace {

// Stands in for an editor that this build of Vorn does not have yet: it names the
// element it shows, and what the editor would be.
class PendingEditor : public NodeValueEditor {
public:
    PendingEditor(Kind kind, QWidget* parent) : NodeValueEditor(parent), kind_(kind)
    {
        // Being a child of this editor, the label is deleted by Qt along with it.
        label_ = new QLabel(this);
        label_->setAlignment(Qt::AlignCenter);
        label_->setWordWrap(true);
        label_->setGeometry(0, 0, Width(), Height());
        setEdgeLocks(label_, true, true, true, true);
    }

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t) override
    {
        auto element = std::dynamic_pointer_cast<VornDocCore::Element>(node);
        // A node that is not an element leaves the name empty, so the quotes show nothing between
        // them.
        const QString name = element ? QString::fromStdString(element->name()) : QString();
        label_->setText(QString("%1 of \"%2\"").arg(kindName(kind_), name));
    }
    void resized() override
    {
        label_->setGeometry(0, 0, Width(), Height());
        NodeValueEditor::resized();
    }

private:
    Kind kind_;
    QLabel* label_ = nullptr;
};

// Returns a reference so that setting and reading reach the same slot, which is constructed on
// first use.
Factory& installed()
{
    static Factory factory;
    return factory;
}

}  // namespace

NodeValueEditor* makeEditor(Kind kind, QWidget* parent)
{
    // The factory's result is returned as it is, even when null, without falling back to the
    // switch.
    if (installed()) return installed()(kind, parent);
    switch (kind) {
    case Kind::ClassBrowser: return new ClassBrowser(parent);
    case Kind::ImageViewerEditor: return new ImageViewerEditor(parent);
    case Kind::ProjectEditor: return new ProjectEditor(parent);
    case Kind::TargetEditor: return new TargetEditor(parent);
    default: return new PendingEditor(kind, parent);
    }
}

// Passing an empty factory brings the built-in editors back.
void setEditorFactory(Factory factory) { installed() = std::move(factory); }

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::ClassBrowser: return "Class Browser";
    case Kind::ProjectEditor: return "Project Settings";
    case Kind::TargetEditor: return "Target Settings";
    case Kind::ImageViewerEditor: return "Picture Viewer";
    }
    return "";
}

}  // namespace ProjectWindowEditors
