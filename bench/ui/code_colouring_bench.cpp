// The code editor on a 5,000- and a 50,000-line method (offscreen): one keystroke (the
// write of the whole text into the model with its undo step, and the recolouring of two
// lines) against the same keystroke in a bare QPlainTextEdit, and loading the method
// (whole text coloured) against loading it into a bare QPlainTextEdit. The keystroke
// also reports the first keystroke after a load ("first_us") and the bytes of text an
// undo step keeps per keystroke ("undo_bytes_per_key").

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/text_edit_step.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/value_text_area_editor_two_scroll_bars.h"

using namespace VornDocCore;
using vorn::Variant;

namespace {

std::string method(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        switch (i % 4) {
        case 0: text += "  dim value" + std::to_string(i) + " as Integer = self.compute(" + std::to_string(i) + ")\n"; break;
        case 1: text += "  if value > 10 then // a comment with \xC3\xA9t\xC3\xA9\n"; break;
        case 2: text += "    return \"text \xE2\x82\xAC\" + str(value)\n"; break;
        default: text += "  end if\n"; break;
        }
    }
    return text;
}

// A document with one class holding the method's code, and an editor shown on it with
// the insertion point in the middle line.
struct Fixture {
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    ElementPtr code;
    std::unique_ptr<ValueTextAreaEditorTwoScrollBars> editor;

    explicit Fixture(const std::string& text)
    {
        doc->projectSaveType = "xml";
        auto root = doc->newElementWithCustomID("root");
        doc->addChildElementPrimitive(root);
        code = doc->newElementWithCustomID("code");
        root->addChildElementPrimitive(code);
        code->value()->changeValuePrimitive(Variant(text));
        doc->recordUndoRedo = true;
        editor = std::make_unique<ValueTextAreaEditorTwoScrollBars>();
        editor->setBounds(0, 0, 600, 400);
        editor->show();
        editor->openNode(code);
        QTextDocument* area = editor->TextArea1->document();
        QTextCursor cursor = editor->TextArea1->textCursor();
        cursor.setPosition(area->findBlockByNumber(area->blockCount() / 2).position() + 3);
        editor->TextArea1->setTextCursor(cursor);
    }
};

void type(QWidget* area, char c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(area, &press);
}

const std::string& methodText(int lines)
{
    static std::map<int, std::string> texts;
    auto& text = texts[lines];
    if (text.empty()) text = method(lines);
    return text;
}

void BM_CodeEditorKeystroke(benchmark::State& state)
{
    const std::string& text = methodText(int(state.range(0)));
    Fixture fixture(text);
    double firstUs = -1;
    std::int64_t keys = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        type(fixture.editor->TextArea1, 'x');
        if (firstUs < 0)
            firstUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        ++keys;
    }
    // Every keystroke must have reached the model, and the run of typing is one undo
    // step.
    if (fixture.code->value()->data().toString().size() != text.size() + std::size_t(keys))
        state.SkipWithError("a keystroke was not written");
    else if (fixture.doc->undoStack().count() != 1)
        state.SkipWithError("the run of typing is not one undo step");
    std::size_t held = 0;
    for (std::int32_t i = 0; i < fixture.doc->undoStack().count(); ++i)
        if (auto step = fixture.doc->undoStack().item(i).as<UndoRedo>()) held += heldTextBytes(*step);
    state.counters["first_us"] = firstUs;
    state.counters["undo_bytes_per_key"] = keys ? double(held) / double(keys) : 0;
    state.counters["method_bytes"] = double(text.size());
}
BENCHMARK(BM_CodeEditorKeystroke)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_PlainTextAreaKeystroke(benchmark::State& state)
{
    const std::string& text = methodText(int(state.range(0)));
    QPlainTextEdit area;
    area.setFont(vorn::editors::fixedFont());
    area.setUndoRedoEnabled(false);
    area.setLineWrapMode(QPlainTextEdit::NoWrap);
    area.resize(600, 400);
    area.show();
    area.setPlainText(QString::fromStdString(text));
    QTextCursor cursor = area.textCursor();
    cursor.setPosition(area.document()->findBlockByNumber(area.document()->blockCount() / 2).position() + 3);
    area.setTextCursor(cursor);
    double firstUs = -1;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        type(&area, 'x');
        if (firstUs < 0)
            firstUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["first_us"] = firstUs;
}
BENCHMARK(BM_PlainTextAreaKeystroke)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_CodeEditorLoad(benchmark::State& state)
{
    Fixture fixture(methodText(5000));
    for (auto _ : state) fixture.editor->reloadNode();
}
BENCHMARK(BM_CodeEditorLoad)->Unit(benchmark::kMillisecond);

void BM_PlainTextAreaLoad(benchmark::State& state)
{
    QPlainTextEdit area;
    area.setFont(vorn::editors::fixedFont());
    area.setUndoRedoEnabled(false);
    area.setLineWrapMode(QPlainTextEdit::NoWrap);
    area.resize(600, 400);
    area.show();
    const QString text = QString::fromStdString(methodText(5000));
    for (auto _ : state) area.setPlainText(text);
}
BENCHMARK(BM_PlainTextAreaLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
