#include "ui/members/method_caller_editor.h"

MethodCallerEditor::MethodCallerEditor(QWidget* parent) : ViewGroupEditor(parent) {}
