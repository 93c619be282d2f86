#pragma once

// ValueSetterSmall: a one-row editor of a value setter that carries one value: its name,
// the value of its argument and whether it is applied.

#include "ui/editors/node_value_editor.h"

class ValueBooleanEditor;
class ValueTextDisplay;
class ValueTextEditor;

class ValueSetterSmall : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit ValueSetterSmall(QWidget* parent = nullptr);

    ValueTextEditor* ValueTextEditor2 = nullptr;       // the argument's value, bound by openFirst
    ValueTextDisplay* ValueTextDisplay1 = nullptr;     // name
    ValueBooleanEditor* ValueBooleanEditor1 = nullptr;  // applyValue

    // Binds the value field to the value setter's first connected argument.
    void openFirst();

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;
};
