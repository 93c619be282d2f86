#pragma once

// The inspector: a floating palette showing the element selected last in any project
// window as collapsible sections of field editors ("Filing Settings", "Inheritance" for
// classes, objects and the project, "Value Setters", "Platforms and Architectures").
// Every field writes through the model, one undo step per change.
//
// One inspector exists at most: InspectorWindow::shared() answers it, constructing it
// on first use (shown). The application constructs it at start-up and places it with
// applyPreferences(preferences) ("InspectorWindowVisible", "...Left", "...Top",
// "...Height"; the default left is the screen's width less the window's). From then on
// it follows vorn::appServices().elementSelected, also while hidden, rebuilding only
// for a different element, and empties itself when the document of the element it
// shows is closing (vorn::appServices().documentClosing); a project window coming to the
// front shows its own pick (vorn::appServices().projectInFront). Closing it only hides it,
// unless FloatingPalette::setApplicationQuitting(true) was called.

#include <QPointer>

#include "ui/windows/library_palette.h"

class ElementEditorList;

class InspectorWindow : public FloatingPalette {
    Q_OBJECT
public:
    static InspectorWindow* shared();
    // The palette, constructed hidden on first use (start-up shows it once it has ended).
    static InspectorWindow* sharedHidden();
    static InspectorWindow* existing();

    ~InspectorWindow() override;

    ElementEditorList* ElementEditorList1 = nullptr;

    // Builds the sections for element; answers true.
    bool ElementEditorList1_settingupElement(const VornDocCore::ElementPtr& element);

protected:
    int defaultLeft() const override;
    int defaultHeight() const override { return 510; }
    void resizeEvent(QResizeEvent* event) override;

private:
    InspectorWindow();

    int selectionObserver_ = 0;
    int closingObserver_ = 0;
    int frontObserver_ = 0;
};
