#include "ui/members/value_setter_editor.h"

ValueSetterEditor::ValueSetterEditor(QWidget* parent) : ViewGroupEditor(parent) {}
