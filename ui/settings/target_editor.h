#pragma once

// TargetEditor: the form of one build target, opened in a tab of the project window.
// Above a tab panel it edits the product type, platform, product name and extension;
// the pages "Classes", "Product", "Frameworks", "Architecture", "Build" and "Info" edit
// which classes take part, what is copied into the product, the frameworks linked, the
// architectures, the compiler and SDK, and the product's Info values. Every field is a
// value editor bound to one attribute of the target, so each user change is one undo
// step (the two class trees change their lists in place); opening the form adds the
// attributes a target lacks and records no undo step.
//
// Use: `auto* form = new TargetEditor(parent); form->openNode(target, -1);`.
// Controls carry their names as objectName ("ValuePopupEditor4", "TabPanel1", ...).

#include "ui/editors/node_value_editor.h"

class QLabel;
class QTabWidget;
class ValuePopupEditor;
class ValueTextEditor;

class ValueListBoxExcludeClass;
class ValueListBoxIncludeClassOrFolder;
class ValueListBoxIncludeInArray;

class TargetEditor : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit TargetEditor(QWidget* parent = nullptr);

    ValuePopupEditor* ValuePopupEditor1 = nullptr;  // productType
    ValuePopupEditor* ValuePopupEditor3 = nullptr;  // platforms
    ValuePopupEditor* ValuePopupEditor4 = nullptr;  // sdk
    ValueTextEditor* ValueTextEditor1 = nullptr;    // productName
    ValueTextEditor* ValueTextEditor3 = nullptr;    // productExtension
    QTabWidget* TabPanel1 = nullptr;
    ValueListBoxExcludeClass* ValueListBoxExcludeClass1 = nullptr;
    ValueListBoxIncludeClassOrFolder* ValueListBoxIncludeClassOrFolder1 = nullptr;
    ValueListBoxIncludeInArray* CopyIntoFrameworks = nullptr;
    ValueListBoxIncludeInArray* ValueListBoxIncludeInArrayTwoValues1 = nullptr;
    ValueListBoxIncludeInArray* ValueListBoxIncludeInArray2 = nullptr;

    // The handlers of the fields' events.
    void ValuePopupEditor1_setupPopupMenu();
    void ValuePopupEditor3_setupPopupMenu();
    void ValuePopupEditor4_setupPopupMenu();
    void ValueListBoxIncludeInArray2_setupListBox();
    void ValueListBoxIncludeInArrayTwoValues1_setupListBox(const VornDocCore::NodePtr& node);
    void CopyIntoFrameworks_setupListBox(const VornDocCore::NodePtr& node);
    void ValueListBoxIncludeInArray2_valueChanged();
    void ValuePopupEditor3_valueChanged();

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void CreateControls();
    void showPage(int page);
};
