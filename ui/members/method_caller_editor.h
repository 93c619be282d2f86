#pragma once

// MethodCallerEditor: the page of a method caller: its scheme ("Method" or "Property"),
// its name and its ordered arguments. A new argument is listed last.

#include "ui/members/argument_list_editor.h"

class MethodCallerEditor : public ArgumentListEditor {
    Q_OBJECT
public:
    explicit MethodCallerEditor(QWidget* parent = nullptr);
};
