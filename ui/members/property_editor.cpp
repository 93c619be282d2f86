#include "ui/members/property_editor.h"

PropertyEditor::PropertyEditor(QWidget* parent) : ViewGroupEditor(parent) {}
