#include "ui/members/object_editor.h"

ObjectEditor::ObjectEditor(QWidget* parent) : ViewGroupEditor(parent) {}
