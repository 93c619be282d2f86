#pragma once

// PropertyEditor: the page of a property definition: its name, data type, initial value
// and whether the value is assigned, with buttons that add getter and setter children.

#include "ui/editors/node_value_editor.h"

class QLabel;
class QPushButton;
class ValueBooleanEditor;
class ValueTextEditor;

class PropertyEditor : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit PropertyEditor(QWidget* parent = nullptr);

    ValueTextEditor* ValueTextEditor1 = nullptr;  // dataType
    ValueTextEditor* ValueTextEditor2 = nullptr;  // name
    ValueTextEditor* ValueTextEditor3 = nullptr;  // value
    QPushButton* BevelButton1 = nullptr;          // "Add Getter"
    QPushButton* BevelButton2 = nullptr;          // "Add Setter"
    QLabel* StaticText6 = nullptr;                // the help text
    ValueBooleanEditor* ValueBooleanEditor1 = nullptr;  // applyValue

    // The help text, paragraphs separated by two carriage returns.
    static const char* const helpText;

    void BevelButton1_Action();
    void BevelButton2_Action();

private:
    void addAccessor(const char* kind);
};
