#pragma once

// ProjectEditor: the form of the project's own settings, opened in a tab of the project
// window on the project root: the platforms and architectures the project's elements
// fall back on, and the frameworks the project imports (with those enabled for its
// targets). Each check-box change is one undo step; opening the form records none.
//
// Use: `auto* form = new ProjectEditor(parent); form->openNode(projectRoot, -1);`.

#include "ui/editors/node_value_editor.h"

class ValueImportedFrameworks;

class ValueListBoxIncludeInArray;

class ProjectEditor : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit ProjectEditor(QWidget* parent = nullptr);

    ValueListBoxIncludeInArray* ValueListBoxIncludeInArray2 = nullptr;  // architectures
    ValueListBoxIncludeInArray* ValueListBoxIncludeInArray3 = nullptr;  // platforms
    ValueImportedFrameworks* ValueImportedFrameworks1 = nullptr;

    void ValueListBoxIncludeInArray2_setupListBox();
    void ValueListBoxIncludeInArray3_setupListBox();

private:
    void CreateControls();
};
