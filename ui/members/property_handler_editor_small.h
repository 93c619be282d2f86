#pragma once

// PropertyHandlerEditorSmall: a one-row editor of a property handler (a subclass's own
// initial value of an inherited property): the handler's name, its value and whether
// the value is assigned.

#include "ui/editors/node_value_editor.h"

class ValueBooleanEditor;
class ValueTextDisplay;
class ValueTextEditor;

class PropertyHandlerEditorSmall : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit PropertyHandlerEditorSmall(QWidget* parent = nullptr);

    ValueTextEditor* ValueTextEditor3 = nullptr;       // value
    ValueBooleanEditor* ValueBooleanEditor1 = nullptr;  // applyValue
    ValueTextDisplay* ValueTextDisplay1 = nullptr;     // the handler's name
};
