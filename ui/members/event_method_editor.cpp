/*
 * Lays out the editors for a method's name, parameters, return type and code, each bound to a
 * property or a child element by name. The constructor places them, chains them for Tab and opens
 * them. openingNode then decides for each node which of them can be used, and openingNodeFinal
 * turns a line index into a selection in the code area.
 */
#include "ui/members/event_method_editor.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include "foundation/ci_text.h"
#include "model/element.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/value_text_area_editor_two_scroll_bars.h"
#include "ui/editors/value_text_editors.h"
#include "ui/members/member_form.h"

using vorn::equalsIgnoreCase;
using vorn::members::label;
using vorn::members::place;

EventMethodEditor::EventMethodEditor(QWidget* parent) : ViewGroupEditor(parent)
{
    setBounds(0, 0, 600, 493);
    label(this, QStringLiteral("Name:"), 4, 8, 110, 20, "LT");
    label(this, QStringLiteral("Parameters:"), 4, 32, 110, 20, "LT");
    label(this, QStringLiteral("Return Type:"), 4, 86, 110, 20, "LT");
    ValueTextEditor1 = new ValueTextEditor(this);
    ValueTextEditor1->propertyName = "name";
    place(ValueTextEditor1, 120, 8, 469, 20, "LTR");
    ValueTextAreaEditor1 = new ValueTextAreaEditor(this);
    ValueTextAreaEditor1->elementName = "paramaters";
    place(ValueTextAreaEditor1, 120, 32, 469, 50, "LTR");
    ValueTextEditor2 = new ValueTextEditor(this);
    ValueTextEditor2->elementName = "returnType";
    place(ValueTextEditor2, 120, 86, 469, 20, "LTR");
    codeEditor = new ValueTextAreaEditorTwoScrollBars(this);
    codeEditor->elementName = "code";
    place(codeEditor, 0, 113, 601, 380, "LTRB");
    Separator1 = vorn::members::separator(this, 0, 112, 600, "LTR");
    // Reads the positions of the fields, so it has to follow the last place call for a field.
    vorn::members::tabInLayoutOrder(this);
    vorn::members::openChildren(this);
}

QPlainTextEdit* EventMethodEditor::codeTextArea() const
{
    return codeEditor->TextArea1;
}

void EventMethodEditor::openingNode(const VornDocCore::NodePtr& node, std::int32_t)
{
    ValueTextAreaEditor1->disallowReturn = true;
    const auto element = std::dynamic_pointer_cast<VornDocCore::Element>(node);
    if (!element) return;
    // Both type and role must match; an event with another role keeps every field usable.
    const bool eventDefinition =
        equalsIgnoreCase(element->type(), "event") && equalsIgnoreCase(element->role(), "definition");
    ValueTextEditor1->setEnabled(true);
    // Set in both directions for each element, so that a page that showed an event definition
    // before gives its fields back for the next method.
    ValueTextAreaEditor1->setVisible(!eventDefinition);
    ValueTextEditor2->setEnabled(!eventDefinition);
    codeEditor->setEnabled(!eventDefinition);
}

void EventMethodEditor::openingNodeFinal(const VornDocCore::NodePtr&, std::int32_t index)
{
    // Line index counted from 1, its text without its line break, so that what the user
    // types next replaces that line only; a line past the last selects nothing.
    if (index < 1) return;
    QPlainTextEdit* area = codeTextArea();
    const QTextDocument* text = area->document();
    const QTextBlock block = text->findBlockByNumber(index - 1);
    // Qt counts a closing separator in characterCount, so one less is the last position a cursor
    // can take; start and stop are then equal and nothing is selected.
    const int start = block.isValid() ? block.position() : text->characterCount() - 1;
    // A block's length includes its separator. For the text "ab", line break, "cd" and index 2,
    // the block starts at 3 with length 3, so the selection runs from 3 to 5 and covers "cd".
    const int stop = block.isValid() ? block.position() + block.length() - 1 : start;
    QTextCursor cursor(area->document());
    cursor.setPosition(start);
    cursor.setPosition(stop, QTextCursor::KeepAnchor);
    area->setTextCursor(cursor);
    // The line is where the user fixes the error: the code area takes the keyboard, once
    // the row's double click that asked for it is over.
    area->ensureCursorVisible();
    // Passing area as the context drops the call if the area is destroyed first; the visibility
    // test covers a page hidden in the meantime.
    QTimer::singleShot(0, area, [area] {
        if (!area->isVisible()) return;
        area->setFocus(Qt::OtherFocusReason);
        area->ensureCursorVisible();
    });
}
