#pragma once

#include "ui/editors/node_value_editor.h"

class ValueSetterEditor : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit ValueSetterEditor(QWidget* parent = nullptr);
};
