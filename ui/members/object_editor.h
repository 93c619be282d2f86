#pragma once

// ObjectEditor: the page of an object member: its name, the scheme by which the created
// object is handed to its owner, the owner's member that receives it and a custom
// initializer, with a one-line preview of the resulting assignment and a help text.

#include "ui/editors/node_value_editor.h"

class QLabel;
class ValuePopupEditor;
class ValueTextEditor;

class ObjectEditor : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit ObjectEditor(QWidget* parent = nullptr);

    ValueTextEditor* ValueTextEditor2 = nullptr;  // name
    ValuePopupEditor* ValuePopupEditor1 = nullptr;  // setterScheme
    ValueTextEditor* ValueTextEditor3 = nullptr;  // assignment
    ValueTextEditor* ValueTextEditor4 = nullptr;  // initializer
    QLabel* StaticText1 = nullptr;  // the preview line
    QLabel* StaticText7 = nullptr;  // the help text

    // The help text, paragraphs separated by two carriage returns.
    static const char* const helpText;

    // Rebuilds the preview from the scheme and the texts the Name and Assign To fields show.
    void setOutputText();

protected:
    void openingNodeFinal(const VornDocCore::NodePtr& node, std::int32_t index) override;
};
