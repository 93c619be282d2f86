#pragma once

// ValueTextAreaEditorTwoScrollBars: the code editor of a member. The code is shown in a
// fixed-pitch area with both scroll bars and coloured as BASIC while the user types;
// every change writes the whole text into the model at once (one write, one undo step),
// and a strip under the text shows "ASCII :" and the code of the first selected
// character.
//
// Colouring: a load colours the whole text; a change recolours the line before the
// insertion point's line and that line. The language's colouring works in UTF-8 byte
// offsets; they are mapped to the area's characters here, so text with accented
// letters colours the right characters. Colours are formats of the lines' layouts: they
// change neither the text, nor the selection, nor the scroll position, and record no
// change of the text.
//
// Lines the user sees are counted from 1, as the results view reports them; selectLine
// selects one of them.

#include <QString>
#include <memory>
#include <string>

#include "ui/editors/node_value_editor.h"

class EditorTextArea;
class QFrame;
class QLabel;

class ValueTextAreaEditorTwoScrollBars : public NodeValueEditor {
    Q_OBJECT
public:
    explicit ValueTextAreaEditorTwoScrollBars(QWidget* parent = nullptr);
    ~ValueTextAreaEditorTwoScrollBars() override;

    bool disallowReturn = false;
    bool ifCodeEditor = false;

    QFrame* Placard1 = nullptr;
    QLabel* StaticText1 = nullptr;
    EditorTextArea* TextArea1 = nullptr;

    void TextArea1_TextChange();
    bool TextArea1_KeyDown(const QString& key);
    void TextArea1_SelChange();

    // Selects line `line` (counted from 1) from its first character to the first of the
    // next line, and scrolls it into view. A line outside the text selects nothing.
    void selectLine(int line);
    // The line, counted from 1, that holds the insertion point.
    int currentLine() const;

    // Colours the characters from start up to end (character offsets; 0 or less for
    // start or end leaves that side of the text open) of text, the area's text as UTF-8.
    void colourRange(const std::string& text, int start, int end);

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;

private:
    // The same, given the area's text as characters too.
    void colourRange(const QString& chars, const std::string& text, int start, int end);

    bool colouring_ = false;
    // The text as last loaded or written, and the node it was loaded from.
    std::string shownText_;
    std::weak_ptr<VornDocCore::Node> shownNode_;
};
