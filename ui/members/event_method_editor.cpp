#include "ui/members/event_method_editor.h"

EventMethodEditor::EventMethodEditor(QWidget* parent) : ViewGroupEditor(parent) {}
