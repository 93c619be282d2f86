/*
 * Small editors that each show a node's value in a single control. A load passes through
 * openingNode, which fills the control from nodeValue(), and an edit travels back through
 * writeValue. Filling a control can fire the same signals as a user's edit, so the handlers return
 * early while opening is set. The text area also remembers the text it last loaded or wrote, to
 * tell real edits from reports that changed nothing, while the label only displays.
 */
#include "ui/editors/value_text_editors.h"

#include <QCheckBox>
#include <QLabel>

#include "ui/editors/editor_controls.h"
#include "ui/platform/dialogs.h"

using vorn::Variant;

// ---- ValueTextEditor

ValueTextEditor::ValueTextEditor(QWidget* parent) : NodeValueEditor(parent)
{
    setBounds(0, 0, 80, 22);
    TextField1 = new EditorLineEdit(this);
    TextField1->setObjectName("TextField1");
    TextField1->setGeometry(0, 0, 80, 22);
    setEdgeLocks(TextField1, true, true, true, true);
    TextField1->setFont(vorn::editors::fixedFont());
    TextField1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    TextField1->keyDown = [this](const QString& key) { return TextField1_KeyDown(key); };
    TextField1->lostFocus = [this] { TextField1_LostFocus(); };
}

ValueTextEditor::~ValueTextEditor()
{
    // The field may lose the focus while it is destroyed; this editor is gone by then.
    TextField1->keyDown = nullptr;
    TextField1->lostFocus = nullptr;
}

void ValueTextEditor::openingNode(const VornDocCore::NodePtr&, std::int32_t)
{
    TextField1->setText(valueText(nodeValue()));
}

// Return is consumed even during a load, when nothing is committed; other keys answer false and
// stay with the field.
bool ValueTextEditor::TextField1_KeyDown(const QString& key)
{
    if (key != QLatin1String("\r")) return false;
    if (!opening) commit();
    return true;
}

void ValueTextEditor::TextField1_LostFocus()
{
    if (!opening) commit();
}

// Return and loss of focus both end here. With "12" stored, typing "13" and Return writes "13";
// leaving the field then compares "13" with "13" and writes nothing more.
void ValueTextEditor::commit()
{
    // A Return or a focus change that leaves the text as the node shows it changes
    // nothing: it writes nothing, so it makes no undo step and no unsaved change.
    const QString text = TextField1->text();
    const QString shown = valueText(nodeValue());
    if (text == shown) return;
    // Without a refusal function, or when it answers an empty reason, the text goes on to be
    // written.
    if (refusal)
        if (const std::string reason = refusal(text); !reason.empty()) {
            // Put back first: the message takes the focus, which commits again.
            TextField1->setText(shown);
            vorn::dialogs().inform(this, reason);
            return;
        }
    writeValue(Variant(text.toStdString()), true);
}

// ---- ValueTextDisplay

ValueTextDisplay::ValueTextDisplay(QWidget* parent) : NodeValueEditor(parent)
{
    setBounds(0, 0, 80, 22);
    StaticText1 = new QLabel(QStringLiteral("Untitled"), this);
    StaticText1->setObjectName("StaticText1");
    StaticText1->setGeometry(0, 1, 70, 20);
    setEdgeLocks(StaticText1, true, true, true, true);
    StaticText1->setFont(vorn::editors::systemFont11());
    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// text_ keeps the whole text, because the label may hold a shortened one: widening the panel can
// then bring back what was cut.
void ValueTextDisplay::openingNode(const VornDocCore::NodePtr&, std::int32_t)
{
    text_ = valueText(nodeValue());
    showText();
}

void ValueTextDisplay::resized()
{
    // The base class goes first, since showText measures the label's width.
    NodeValueEditor::resized();
    showText();
}

void ValueTextDisplay::showText()
{
    if (!StaticText1) return;  // resized while it is being made
    const QString shown = StaticText1->fontMetrics().elidedText(text_, Qt::ElideRight, StaticText1->width());
    StaticText1->setText(shown);
    // An empty tooltip removes the one left by an earlier, longer text.
    StaticText1->setToolTip(shown == text_ ? QString() : text_);
}

// ---- ValueTextAreaEditor

ValueTextAreaEditor::ValueTextAreaEditor(QWidget* parent) : NodeValueEditor(parent)
{
    setBounds(0, 0, 300, 235);
    TextArea1 = new EditorTextArea(this);
    TextArea1->setObjectName("TextArea1");
    TextArea1->setGeometry(0, 0, 300, 235);
    setEdgeLocks(TextArea1, true, true, true, true);
    TextArea1->setFont(vorn::editors::fixedFont());
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextArea1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TextArea1->keyDown = [this](const QString& key) { return TextArea1_KeyDown(key); };
    connect(TextArea1, &QPlainTextEdit::textChanged, this, &ValueTextAreaEditor::TextArea1_TextChange);
}

// The area is a child widget, destroyed only after this class's own members, so its callback and
// signals must be cut off here.
ValueTextAreaEditor::~ValueTextAreaEditor()
{
    TextArea1->keyDown = nullptr;
    disconnect(TextArea1, nullptr, this, nullptr);
}

void ValueTextAreaEditor::openingNode(const VornDocCore::NodePtr&, std::int32_t)
{
    TextArea1->setPlainText(valueText(nodeValue()));
    // Read back from the area, not taken from the value: the area turns "\r\n" into "\n", and
    // comparing with the raw value would make a report without an edit look like one. The handler
    // skips loads, so the text is recorded here.
    shownText_ = TextArea1->toPlainText().toStdString();
}

void ValueTextAreaEditor::TextArea1_TextChange()
{
    if (opening) return;
    // The area also reports changes that leave the text as it was (a line break
    // reports twice); only a change of the text is written.
    std::string text = TextArea1->toPlainText().toStdString();
    if (text == shownText_) return;
    // Recorded before the write, so a repeated report of the same text stops at the comparison
    // above.
    shownText_ = std::move(text);
    writeValue(Variant(shownText_), true);
}

bool ValueTextAreaEditor::TextArea1_KeyDown(const QString& key)
{
    return disallowReturn && key == QLatin1String("\r");
}

// ---- ValueBooleanEditor

ValueBooleanEditor::ValueBooleanEditor(QWidget* parent) : NodeValueEditor(parent)
{
    setBounds(0, 0, 300, 20);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setGeometry(0, 0, 300, 20);
    setEdgeLocks(CheckBox1, true, true, true, true);
    connect(CheckBox1, &QCheckBox::toggled, this, &ValueBooleanEditor::CheckBox1_Action);
}

void ValueBooleanEditor::openingNode(const VornDocCore::NodePtr&, std::int32_t)
{
    CheckBox1->setChecked(valueBoolean(nodeValue()));
}

void ValueBooleanEditor::CheckBox1_Action()
{
    // toggled also fires when setChecked changes the state during a load.
    if (opening) return;
    writeValue(Variant(CheckBox1->isChecked()), false);
}
