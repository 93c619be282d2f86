#pragma once

#include "ui/editors/node_value_editor.h"

class MethodCallerEditor : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit MethodCallerEditor(QWidget* parent = nullptr);
};
