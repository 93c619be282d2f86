#pragma once

// ValueTextAreaEditorTwoScrollBars: the code editor of a member. The code is shown in a
// fixed-pitch area with both scroll bars and coloured as BASIC while the user types;
// every change writes the whole text into the model at once, and a strip under the text shows "ASCII :" and the code of the first selected
// character.
//
// A keystroke costs what the edit costs, not what the method is long: the editor keeps
// the text as UTF-8 and mends it from the area's report of which characters changed,
// rather than converting the whole text again (the whole text is converted only when a
// change cannot be placed).
//
// Colouring: a load colours the whole text; a change recolours the line before the
// insertion point's line and that line, from the text of those lines alone. The language's colouring works in UTF-8 byte
// offsets; they are mapped to the area's characters here, so text with accented
// letters colours the right characters. Colours are formats of the lines' layouts: they
// change neither the text, nor the selection, nor the scroll position, and record no
// change of the text.
//
// Undo: a run of typing (characters, Backspace, Delete, Return, Tab) is one step, "Undo
// Typing", which a click, a key that types nothing or the keyboard leaving the area ends;
// any other change (a paste, say) is a step of its own. Tab and Shift+Tab indent and
// outdent.
//
// Lines the user sees are counted from 1, as the results view reports them; selectLine
// selects one of them.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "language/code_color_setter.h"
#include "model/undo_group.h"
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
    // Gives the characters from..to of the area the colours of runs, found in bytes, whose
    // byte `fromByte` is the area's character `from`.
    void applyRuns(const std::vector<VornCodeCore::ColouredRun>& runs, const std::string& bytes,
                   std::size_t fromByte, int from, int to);
    // Colours the lines firstLine..lastLine (counted from 0) from their own text.
    void colourLines(int firstLine, int lastLine);
    // The area's report of the characters a change replaced.
    void TextArea1_ContentsChange(int position, int removed, int added);
    // Mends shownText_ by the one change reported; answers false when the change cannot be
    // placed in it. changed tells whether any character differs.
    bool mendShownText(bool& changed);
    // The byte offset in shownText_ of the area's character `chars`.
    std::size_t byteOffsetOf(int chars);

    bool colouring_ = false;
    // The run of typing the next keystroke joins.
    VornDocCore::TypingRun typing_;
    // The text as last loaded or written, its length in the area's characters, and the
    // node it was loaded from.
    std::string shownText_;
    int shownChars_ = 0;
    std::weak_ptr<VornDocCore::Node> shownNode_;
    // The change the area reported since the last text change (reports counts them).
    int changePosition_ = 0, changeRemoved_ = 0, changeAdded_ = 0, reports_ = 0;
    // A character offset known to start at a byte offset in shownText_.
    int knownChar_ = 0;
    std::size_t knownByte_ = 0;
};
