#include "ui/editors/value_text_area_editor_two_scroll_bars.h"

#include <QFrame>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/editors/editor_controls.h"

using vorn::Variant;

namespace {

// The number of UTF-8 bytes of a piece of UTF-16 text (a surrogate pair is 4 bytes,
// 2 for each half; a lone half is written as a 3-byte replacement).
std::size_t utf8Length(QStringView text)
{
    std::size_t bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) bytes += 1;
        else if (c < 0x800) bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else bytes += 3;
    }
    return bytes;
}

// The byte offset reached from byte `byte` of UTF-8 text after `units` UTF-16
// characters (a character of 4 bytes is 2 of them), eight plain ASCII bytes at a time
// where it can.
std::size_t skipUnits(const std::string& text, std::size_t byte, std::int64_t units)
{
    const std::size_t size = text.size();
    while (units > 0 && byte < size) {
        if (units >= 8 && byte + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + byte, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                byte += 8;
                units -= 8;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(text[byte]);
        if (lead >= 0xF0) {
            byte += 4;
            units -= 2;
        } else {
            byte += lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            units -= 1;
        }
    }
    return std::min(byte, size);
}

// Characters of the area's document as its plain text has them: line and paragraph
// breaks (and frame marks) are line feeds, non-breaking spaces are spaces.
QString asPlainText(QString chars)
{
    for (QChar& c : chars) {
        switch (c.unicode()) {
        case 0xFDD0:
        case 0xFDD1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator: c = u'\n'; break;
        case QChar::Nbsp: c = u' '; break;
        default: break;
        }
    }
    return chars;
}

// Walks UTF-8 bytes and UTF-16 characters side by side, forward only: byte offsets
// asked for in ascending order answer their character offsets.
class ByteToChar {
public:
    ByteToChar(const std::string& bytes, std::size_t byte, int chr) : bytes_(bytes), byte_(byte), char_(chr) {}

    int charAt(std::size_t byte)
    {
        while (byte_ < byte && byte_ < bytes_.size()) {
            const auto lead = static_cast<unsigned char>(bytes_[byte_]);
            std::size_t width = 1;
            int units = 1;
            if (lead >= 0xF0) {
                width = 4;
                units = 2;
            } else if (lead >= 0xE0) width = 3;
            else if (lead >= 0xC0) width = 2;
            byte_ += width;
            char_ += units;
        }
        return char_;
    }

private:
    const std::string& bytes_;
    std::size_t byte_;
    int char_;
};

QTextCharFormat formatOf(const VornCodeCore::CodeColour& c)
{
    QTextCharFormat f;
    f.setForeground(QColor(c.red, c.green, c.blue));
    return f;
}

}  // namespace

ValueTextAreaEditorTwoScrollBars::ValueTextAreaEditorTwoScrollBars(QWidget* parent) : NodeValueEditor(parent)
{
    setBounds(0, 0, 300, 230);

    Placard1 = new QFrame(this);
    Placard1->setObjectName("Placard1");
    Placard1->setFrameShape(QFrame::StyledPanel);
    Placard1->setGeometry(0, 205, 300, 25);
    setEdgeLocks(Placard1, true, false, true, true);

    StaticText1 = new QLabel(Placard1);
    StaticText1->setObjectName("StaticText1");
    StaticText1->setGeometry(3, 2, 294, 20);
    StaticText1->setFont(vorn::editors::systemFont11());
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    TextArea1 = new EditorTextArea(this);
    TextArea1->setObjectName("TextArea1");
    TextArea1->setGeometry(0, 0, 300, 205);
    setEdgeLocks(TextArea1, true, true, true, true);
    TextArea1->setFrameShape(QFrame::NoFrame);
    TextArea1->setFont(vorn::editors::fixedFont());
    TextArea1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Both scroll bars always show: with the strip below they frame the white area, which
    // beside a white list would otherwise read as empty panel until clicked.
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = TextArea1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    TextArea1->setPalette(palette);

    // Tab indents the code, as in any code editor, instead of leaving the area.
    TextArea1->setTabIndents(true);
    TextArea1->keyDown = [this](const QString& key) { return TextArea1_KeyDown(key); };
    TextArea1->typingInterrupted = [this] { typing_.end(); };
    connect(TextArea1->document(), &QTextDocument::contentsChange, this,
            &ValueTextAreaEditorTwoScrollBars::TextArea1_ContentsChange);
    connect(TextArea1, &QPlainTextEdit::textChanged, this, &ValueTextAreaEditorTwoScrollBars::TextArea1_TextChange);
    connect(TextArea1, &QPlainTextEdit::selectionChanged, this, &ValueTextAreaEditorTwoScrollBars::TextArea1_SelChange);
    connect(TextArea1, &QPlainTextEdit::cursorPositionChanged, this,
            &ValueTextAreaEditorTwoScrollBars::TextArea1_SelChange);
}

ValueTextAreaEditorTwoScrollBars::~ValueTextAreaEditorTwoScrollBars()
{
    TextArea1->keyDown = nullptr;
    TextArea1->typingInterrupted = nullptr;
    disconnect(TextArea1, nullptr, this, nullptr);
    disconnect(TextArea1->document(), nullptr, this, nullptr);
}

void ValueTextAreaEditorTwoScrollBars::openingNode(const VornDocCore::NodePtr& node, std::int32_t)
{
    // The same node again (Undo, a change made elsewhere): the insertion point and the
    // scroll positions stay where they were, as far as the new text reaches.
    const bool reload = node && node == shownNode_.lock();
    // A text put in from outside (Undo, another editor) ends the run of typing.
    typing_.end();
    const int position = TextArea1->textCursor().position();
    const int top = TextArea1->verticalScrollBar()->value();
    const int left = TextArea1->horizontalScrollBar()->value();
    TextArea1->setPlainText(valueText(nodeValue()));
    const QString chars = TextArea1->toPlainText();
    shownText_ = chars.toStdString();
    shownChars_ = int(chars.size());
    knownChar_ = 0;
    knownByte_ = 0;
    reports_ = 0;
    shownNode_ = node;
    colourRange(chars, shownText_, -1, -1);
    if (!reload) return;
    QTextCursor cursor(TextArea1->document());
    cursor.setPosition(std::min(position, static_cast<int>(chars.size())));
    TextArea1->setTextCursor(cursor);
    TextArea1->verticalScrollBar()->setValue(top);
    TextArea1->horizontalScrollBar()->setValue(left);
}

void ValueTextAreaEditorTwoScrollBars::TextArea1_ContentsChange(int position, int removed, int added)
{
    if (opening || colouring_) return;
    if (reports_++ > 0) return;
    changePosition_ = position;
    changeRemoved_ = removed;
    changeAdded_ = added;
}

std::size_t ValueTextAreaEditorTwoScrollBars::byteOffsetOf(int chars)
{
    if (chars >= knownChar_) return skipUnits(shownText_, knownByte_, chars - knownChar_);
    return skipUnits(shownText_, 0, chars);
}

bool ValueTextAreaEditorTwoScrollBars::mendShownText(bool& changed)
{
    const int length = TextArea1->document()->characterCount() - 1;
    const int position = changePosition_, removed = changeRemoved_, added = changeAdded_;
    if (reports_ != 1 || position < 0 || removed < 0 || added < 0 || position + removed > shownChars_ ||
        position + added > length || length - shownChars_ != added - removed)
        return false;
    const std::size_t from = byteOffsetOf(position);
    const std::size_t to = skipUnits(shownText_, from, removed);
    QTextCursor range(TextArea1->document());
    range.setPosition(position);
    range.setPosition(position + added, QTextCursor::KeepAnchor);
    const std::string bytes = asPlainText(range.selectedText()).toStdString();
    changed = bytes.size() != to - from || shownText_.compare(from, to - from, bytes) != 0;
    if (changed) shownText_.replace(from, to - from, bytes);
    shownChars_ = length;
    // The text before the change is as it was: its offsets still hold.
    knownChar_ = position;
    knownByte_ = from;
    return true;
}

void ValueTextAreaEditorTwoScrollBars::TextArea1_TextChange()
{
    if (opening || colouring_) return;
    // The area also reports changes of its layout that leave the text as it was (a line
    // break reports twice); only a change of the text is the user's change.
    bool changed = false;
    if (reports_ > 0 || TextArea1->document()->characterCount() - 1 != shownChars_) {
        if (!mendShownText(changed)) {
            const QString chars = TextArea1->toPlainText();
            std::string text = chars.toStdString();
            changed = text != shownText_;
            shownText_ = std::move(text);
            shownChars_ = int(chars.size());
            knownChar_ = 0;
            knownByte_ = 0;
        }
    }
    reports_ = 0;
    if (!changed) return;
    if (TextArea1->typing() && representedNode) {
        // Keystroke after keystroke, a run of typing is one step of Undo.
        const QScopedValueRollback<bool> guard(protectFromChange, true);
        typing_.type(representedNode, Variant(shownText_));
    } else {
        typing_.end();
        writeValue(Variant(shownText_), true);
    }
    // The line before the insertion point's line and that line.
    const int line = TextArea1->document()->findBlock(TextArea1->textCursor().selectionStart()).blockNumber();
    colourLines(std::max(line - 1, 0), line);
}

void ValueTextAreaEditorTwoScrollBars::colourLines(int firstLine, int lastLine)
{
    const QTextDocument* doc = TextArea1->document();
    const QTextBlock first = doc->findBlockByNumber(firstLine);
    const QTextBlock last = doc->findBlockByNumber(lastLine);
    if (!first.isValid() || !last.isValid()) return;
    // The lines with the break that ends the last of them, as the whole text has them.
    QString chars;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        chars += block.text();
        if (block.next().isValid()) chars += u'\n';
        if (block == last) break;
    }
    const std::string bytes = asPlainText(chars).toStdString();
    const int from = first.position();
    applyRuns(VornCodeCore::codeColourRuns(bytes), bytes, 0, from, from + int(chars.size()));
}

bool ValueTextAreaEditorTwoScrollBars::TextArea1_KeyDown(const QString& key)
{
    return disallowReturn && key == QLatin1String("\r");
}

void ValueTextAreaEditorTwoScrollBars::TextArea1_SelChange()
{
    // The insertion point moved by anything but typing (a click, an arrow key, a line
    // selected from the results): the next keystroke starts a new step of Undo.
    if (!TextArea1->typing()) typing_.end();
    // The code of the first character selected; an empty selection has none to show.
    const QString selected = TextArea1->textCursor().selectedText();
    if (selected.isEmpty()) {
        StaticText1->setText(QString());
        return;
    }
    const QList<uint> ucs = selected.left(2).toUcs4();
    char32_t code = ucs.isEmpty() ? 0 : ucs.first();
    // Qt shows a line break inside a selection as a paragraph separator; the text
    // stored holds a line feed there.
    if (code == 0x2029) code = '\n';
    StaticText1->setText(QStringLiteral("Character code: ") + QString::number(code));
}

void ValueTextAreaEditorTwoScrollBars::selectLine(int line)
{
    QTextDocument* doc = TextArea1->document();
    if (line < 1 || line > doc->blockCount()) return;
    // The line's text without its line break: what is typed next replaces that line only.
    const QTextBlock block = doc->findBlockByNumber(line - 1);
    QTextCursor cursor(doc);
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    TextArea1->setTextCursor(cursor);
    TextArea1->ensureCursorVisible();
}

int ValueTextAreaEditorTwoScrollBars::currentLine() const
{
    return TextArea1->textCursor().blockNumber() + 1;
}

void ValueTextAreaEditorTwoScrollBars::colourRange(const std::string& text, int start, int end)
{
    colourRange(TextArea1->toPlainText(), text, start, end);
}

void ValueTextAreaEditorTwoScrollBars::colourRange(const QString& chars, const std::string& text, int start, int end)
{
    const int length = int(chars.size());
    const int from = start > 0 ? std::min(start, length) : 0;
    const int to = end > 0 ? std::min(end, length) : length;
    if (to < from) return;

    // The scanner counts bytes from 1 and stops before its end position.
    const std::size_t fromByte = utf8Length(QStringView(chars).left(from));
    const std::size_t toByte = fromByte + utf8Length(QStringView(chars).mid(from, to - from));
    const std::int64_t first = start > 0 ? std::int64_t(fromByte) + 1 : -1;
    const std::int64_t last = end > 0 ? std::int64_t(toByte) + 1 : -1;
    const auto runs = VornCodeCore::codeColourRuns(text, first, last);

    applyRuns(runs, text, fromByte, from, to);
}

void ValueTextAreaEditorTwoScrollBars::applyRuns(const std::vector<VornCodeCore::ColouredRun>& runs,
                                                 const std::string& bytes, std::size_t fromByte, int from, int to)
{
    QTextDocument* doc = TextArea1->document();
    // Runs as character ranges. A run is kept to the lines being coloured: a string
    // left open would otherwise colour every line below until the next load.
    struct CharRun {
        int from, to;
        VornCodeCore::CodeColour colour;
    };
    std::vector<CharRun> charRuns;
    charRuns.reserve(runs.size());
    ByteToChar map(bytes, fromByte, from);
    const QTextBlock lastBlock = doc->findBlock(std::max(from, to - 1));
    const int limit = lastBlock.isValid() ? lastBlock.position() + lastBlock.length() - 1 : to;
    for (const auto& run : runs) {
        const int a = map.charAt(run.offset);
        const int b = std::min(map.charAt(run.offset + run.length), limit);
        if (b > a) charRuns.push_back({a, b, run.colour});
    }

    // One list of formats per line, replacing what the line had.
    colouring_ = true;
    auto next = charRuns.begin();
    int dirtyFrom = -1, dirtyTo = -1;
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= std::max(from, to - 1);
         block = block.next()) {
        const int bStart = block.position();
        const int bEnd = bStart + block.length() - 1;  // the line break is not drawn
        QList<QTextLayout::FormatRange> formats;
        while (next != charRuns.end() && next->to <= bStart) ++next;
        for (auto it = next; it != charRuns.end() && it->from < bEnd; ++it) {
            const int a = std::max(it->from, bStart);
            const int b = std::min(it->to, bEnd);
            if (b <= a) continue;
            formats.push_back({a - bStart, b - a, formatOf(it->colour)});
        }
        block.layout()->setFormats(formats);
        if (dirtyFrom < 0) dirtyFrom = bStart;
        dirtyTo = bStart + block.length();
        if (block == lastBlock) break;
    }
    if (dirtyFrom >= 0) doc->markContentsDirty(dirtyFrom, std::min(dirtyTo, doc->characterCount()) - dirtyFrom);
    colouring_ = false;
}
