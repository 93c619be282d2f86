#pragma once

#include "ui/editors/node_value_editor.h"

class ObjectEditor : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit ObjectEditor(QWidget* parent = nullptr);
};
