#pragma once

#include "ui/editors/node_value_editor.h"

class EventMethodEditor : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit EventMethodEditor(QWidget* parent = nullptr);
};
