#pragma once

// EventMethodEditor: the page of a method, class method, action or event: its name,
// parameter list, return type and the BASIC code of its body. An event definition
// shows no parameter list and cannot change its return type or code. Opened with a line
// number (1-based, from a build error), it selects that line of the code.

#include "ui/editors/node_value_editor.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class ValueTextAreaEditor;
class ValueTextAreaEditorTwoScrollBars;
class ValueTextEditor;

class EventMethodEditor : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit EventMethodEditor(QWidget* parent = nullptr);

    ValueTextEditor* ValueTextEditor1 = nullptr;       // name
    ValueTextAreaEditor* ValueTextAreaEditor1 = nullptr;  // paramaters
    ValueTextEditor* ValueTextEditor2 = nullptr;       // returnType
    ValueTextAreaEditorTwoScrollBars* codeEditor = nullptr;  // code
    QFrame* Separator1 = nullptr;

    // The text area of the code editor.
    QPlainTextEdit* codeTextArea() const;

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;
    void openingNodeFinal(const VornDocCore::NodePtr& node, std::int32_t index) override;
};
