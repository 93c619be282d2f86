#pragma once

// ValueSetterEditor: the page of a value-setter definition: its scheme ("Property",
// "Setter Method", "Key Value Coding"), its name and its ordered arguments.

#include "ui/members/argument_list_editor.h"

class ValueSetterEditor : public ArgumentListEditor {
    Q_OBJECT
public:
    explicit ValueSetterEditor(QWidget* parent = nullptr);
};
