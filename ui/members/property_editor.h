#pragma once

#include "ui/editors/node_value_editor.h"

class PropertyEditor : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit PropertyEditor(QWidget* parent = nullptr);
};
