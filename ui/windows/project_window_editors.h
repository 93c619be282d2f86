#pragma once

// The editors a project window opens in its tabs, by the kind of element they show. The
// window asks editorFactory() for each new editor; tests install a factory of their own.

#include <functional>

class NodeValueEditor;
class QWidget;

namespace ProjectWindowEditors {

enum class Kind { ClassBrowser, ProjectEditor, TargetEditor, ImageViewerEditor };

using Factory = std::function<NodeValueEditor*(Kind kind, QWidget* parent)>;

// Makes a new editor of the kind, unopened.
NodeValueEditor* makeEditor(Kind kind, QWidget* parent);
// Replaces the editors made (an empty factory restores the program's own).
void setEditorFactory(Factory factory);

// The name of the kind as the user reads it ("Class Browser").
const char* kindName(Kind kind);

}  // namespace ProjectWindowEditors
