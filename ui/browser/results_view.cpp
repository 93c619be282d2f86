#include "ui/browser/results_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QTextCursor>
#include <QTreeWidget>
#include <utility>

#include "codegen/objective_c_builder.h"
#include "foundation/ci_text.h"
#include "foundation/dictionary.h"
#include "foundation/vorn_array.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/pictures/app_pictures.h"
#include "ui/platform/qt_process_runner.h"
#include "ui/platform/window_stacking.h"
#include "ui/views/focus_frame.h"

using VornDocCore::ElementPtr;
using vorn::Variant;

namespace {

constexpr int elementColumn = 4;

// The element of a row's "affected element" cell; the row does not keep it alive.
class PostingRow : public QTreeWidgetItem {
public:
    explicit PostingRow(const QStringList& cells) : QTreeWidgetItem(cells) {}
    std::weak_ptr<VornDocCore::Element> element;
    std::int32_t line = 0;
};

QString qtext(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// ---- the compile shell

ResultsViewShell::ResultsViewShell(std::shared_ptr<vorn::ProcessRunner> runner, ResultsView* owner)
    : ObjectiveCCompileShell(std::move(runner)), view(owner)
{
}

void ResultsViewShell::dataAvailable(const std::string& text)
{
    if (view) view->Shell1_dataAvailable(text);
}

void ResultsViewShell::completed()
{
    if (view) view->Shell1_completed();
}

// ---- the view

ResultsView::ResultsView(QWidget* parent) : View(parent)
{
    setBounds(0, 0, 837, 300);

    Listbox1 = new QTreeWidget(this);
    Listbox1->setObjectName("Listbox1");
    Listbox1->setGeometry(0, 0, 837, 189);
    setEdgeLocks(Listbox1, true, true, true, true);
    Listbox1->setColumnCount(5);
    Listbox1->setHeaderLabels({"source", "type", "line", "message", "affected element"});
    Listbox1->setRootIsDecorated(false);
    Listbox1->setItemsExpandable(false);
    Listbox1->setUniformRowHeights(true);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setDragEnabled(false);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The rows draw no focus of their own: the frame shows the table has the keyboard.
    vorn::showFocusFrame(Listbox1);
    QFont listFont = Listbox1->font();
    listFont.setPixelSize(11);
    Listbox1->setFont(listFont);
    // "100,100,50,,300": the message column takes the width the others leave.
    QHeaderView* header = Listbox1->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    const int widths[] = {100, 100, 50, 0, 300};
    for (int column = 0; column < 5; ++column) {
        if (column == 3) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(column, QHeaderView::Fixed);
            header->resizeSection(column, widths[column]);
        }
    }

    TextArea1 = new QPlainTextEdit(this);
    TextArea1->setObjectName("TextArea1");
    TextArea1->setGeometry(0, 189, 837, 111);
    setEdgeLocks(TextArea1, true, false, true, true);
    TextArea1->setTabChangesFocus(true);
    // Output is only appended and cut by the view: nothing to undo, and no history that
    // would keep every cut piece alive.
    TextArea1->setUndoRedoEnabled(false);
    TextArea1->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont textFont = TextArea1->font();
    textFont.setPixelSize(10);
    TextArea1->setFont(textFont);
    QPalette colours = TextArea1->palette();
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Base, Qt::white);
    TextArea1->setPalette(colours);
    setTabOrder(Listbox1, TextArea1);

    auto compileRunner = std::make_shared<vorn::QtProcessRunner>();
    Shell1 = std::make_shared<ResultsViewShell>(compileRunner, this);
    LaunchShell = new vorn::QtProcessRunner(std::chrono::milliseconds::zero(), this);

    connect(Listbox1, &QTreeWidget::itemDoubleClicked, this, [this] { Listbox1_DoubleClick(); });
}

ResultsView::~ResultsView()
{
    // A compile still running ends here, and its completion reaches neither this view nor
    // the document (no postings of a build the user closed). The launched product is
    // ended by LaunchShell's own destruction with this view.
    Shell1->view = nullptr;
    Shell1->objCCompiler.reset();
    if (Shell1->runner().isRunning()) Shell1->runner().kill();
}

void ResultsView::addPosting(const std::string& category, const std::string& kind, std::int32_t line,
                             const std::string& message, const ElementPtr& element)
{
    // Lines count from 1; a posting about a whole element (a target's settings) has none.
    auto* row = new PostingRow({qtext(category), qtext(kind), line >= 1 ? QString::number(line) : QString(),
                                qtext(message), element ? qtext(element->name()) : QString()});
    row->element = element;
    row->line = line;
    row->setToolTip(3, qtext(message));
    Listbox1->addTopLevelItem(row);
}

ElementPtr ResultsView::rowElement(int row) const
{
    auto* item = dynamic_cast<PostingRow*>(Listbox1->topLevelItem(row));
    return item ? item->element.lock() : nullptr;
}

VornCodeCore::ObjectiveCCompilerPtr ResultsView::compile(
    const ElementPtr& target, bool launch, const std::shared_ptr<VornCodeCore::ObjectiveCBuilder>& builder)
{
    auto compiler = VornCodeCore::ObjectiveCCompiler::create(Shell1);
    if (builder) compiler->addBuilder(builder);
    compiledTarget_ = target;
    compiler->compile(target, launch);
    return compiler;
}

namespace {

// How long a turn of the event loop goes on showing text, in nanoseconds, and the least
// and most bytes it shows (the texts it makes stay small blocks of memory).
constexpr qint64 turnTime = 8'000'000;
constexpr std::size_t fewestShown = 1024;
constexpr std::size_t mostShown = 32 * 1024;
// The bytes that may wait to be shown; past them, all but the latest shownLimit go
// unshown.
constexpr std::size_t waitLimit = 2 * std::size_t(ResultsView::shownLimit);

bool continuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

QString noticeLine() { return QString::fromLatin1(ResultsView::cutNotice.data(), qsizetype(ResultsView::cutNotice.size())) + QChar('\n'); }

}  // namespace

void ResultsView::append(std::string_view piece)
{
    if (piece.empty()) return;
    // Once the output grows large, room for all that is kept is taken at once: the text
    // is never copied as it grows, and memory is used only as it fills.
    constexpr std::size_t large = 1u << 20;
    if (text_.size() + piece.size() > std::max(text_.capacity(), large))
        text_.reserve(std::max(keptLimit, text_.size()) + std::max(piece.size(), large));
    text_ += piece;
    if (text_.size() > keptLimit) {
        // The oldest half goes, cut at the start of a character, in place.
        std::size_t from = text_.size() - keptLimit / 2;
        while (from < text_.size() && continuesCharacter(text_[from])) ++from;
        if (shownFrom_ < from) dropUnseen(from);
        const std::string notice = std::string(cutNotice) + "\r";
        text_.replace(0, from, notice);
        shownFrom_ = shownFrom_ - from + notice.size();
    }
    if (text_.size() - shownFrom_ > waitLimit) dropUnseen(text_.size() - std::size_t(shownLimit));
    if (!sliceAsked_) showSlice();
}

void ResultsView::dropUnseen(std::size_t to)
{
    while (to < text_.size() && continuesCharacter(text_[to])) ++to;
    if (to <= shownFrom_) return;
    // The last line goes on after the dropped text as it would have been shown: with the
    // characters it already has, or those after the dropped text's last line break.
    const std::string_view dropped(text_.data() + shownFrom_, to - shownFrom_);
    const std::size_t lastBreak = dropped.find_last_of("\r\n");
    const std::string_view run = lastBreak == std::string_view::npos ? dropped : dropped.substr(lastBreak + 1);
    std::size_t characters = lastBreak == std::string_view::npos ? std::size_t(lineLength_) : 0;
    for (const char byte : run)
        if (!continuesCharacter(byte)) characters += static_cast<unsigned char>(byte) >= 0xF0 ? 2 : 1;
    lineLength_ = characters == 0 ? 0 : int((characters - 1) % foldWidth + 1);
    lastWasReturn_ = dropped.back() == '\r';
    decoder_.resetState();
    shownFrom_ = to;
    restart_ = true;
}

QString ResultsView::shownForm(QStringView piece)
{
    // The text area shows a carriage return as a line break; a CR LF pair is one break,
    // also when the pair arrives in two pieces.
    QString shown;
    shown.reserve(piece.size() + piece.size() / foldWidth + 1);
    for (const QChar c : piece) {
        if (c == '\n' && lastWasReturn_) {
            lastWasReturn_ = false;
            continue;
        }
        lastWasReturn_ = c == '\r';
        if (c == '\r' || c == '\n') {
            shown += QChar('\n');
            lineLength_ = 0;
            continue;
        }
        if (lineLength_ >= foldWidth && !c.isLowSurrogate()) {
            shown += QChar('\n');
            lineLength_ = 0;
        }
        shown += c;
        ++lineLength_;
    }
    return shown;
}

void ResultsView::showSlice()
{
    sliceAsked_ = false;
    if (!showing()) return;
    // The view follows the output while the user looks at its end.
    QScrollBar* bar = TextArea1->verticalScrollBar();
    const bool following = bar->value() >= bar->maximum();
    QElapsedTimer turn;
    turn.start();
    QTextCursor end(TextArea1->document());
    if (restart_) {
        restart_ = false;
        end.select(QTextCursor::Document);
        end.insertText(noticeLine());
    }
    // One insertion a turn: the text area lays out the lines in view after each, so many
    // small ones would cost many layouts. Its size is what the last turn showed in
    // turnTime on this machine, whatever the text and however busy the machine.
    const std::size_t taken = std::min(turnShown_, text_.size() - shownFrom_);
    const QString decoded = decoder_.decode(QByteArrayView(text_.data() + shownFrom_, qsizetype(taken)));
    shownFrom_ += taken;
    // Appending at the end leaves the user's selection alone.
    end.movePosition(QTextCursor::End);
    end.insertText(shownForm(decoded));
    cutOldest();
    if (following) bar->setValue(bar->maximum());
    const qint64 took = std::max<qint64>(turn.nsecsElapsed(), 1);
    turnShown_ = std::clamp(std::size_t(double(taken) * double(turnTime) / double(took)), fewestShown,
                            std::min(2 * turnShown_, mostShown));
    if (!showing()) return;
    sliceAsked_ = true;
    QPointer<ResultsView> guard(this);
    QTimer::singleShot(0, this, [guard] {
        if (guard) guard->showSlice();
    });
}

void ResultsView::cutOldest()
{
    QTextDocument* document = TextArea1->document();
    // What goes, from the start of a line, leaves room for the notice.
    const int over = document->characterCount() + int(cutNotice.size()) + 1 - shownLimit;
    if (over <= 0) return;
    QTextBlock from = document->findBlock(over);
    if (from.position() < over) from = from.next();
    if (!from.isValid()) return;
    QTextCursor cut(document);
    cut.setPosition(0);
    cut.setPosition(from.position(), QTextCursor::KeepAnchor);
    cut.insertText(noticeLine());
}

void ResultsView::Shell1_dataAvailable(const std::string& data) { append(data); }

void ResultsView::LaunchShell_dataAvailable(std::string_view data) { append(data); }

void ResultsView::Shell1_completed()
{
    append("\r");
    auto compiler = Shell1->objCCompiler;
    ElementPtr target = compiledTarget_.lock();
    if (!target && compiler)
        if (auto document = compiler->mainDocument.lock()) target = document->activeTarget();
    // A message that stops the build (an error, or a warning of code certain to fail) fails
    // it whatever the compiler's exit said.
    const bool stopped = target && target->temporaryAtts()->value(Variant("errorReported")).toBool();
    if (buildEnded) buildEnded(Shell1->exitStatus && Shell1->exitStatus->succeeded() && !stopped);
    if (!Shell1->launchWhenFinished || !compiler || !target || stopped) return;
    // A compiler that failed is never launched, even when none of its messages read as an
    // error (its product may be missing or stale).
    if (Shell1->exitStatus && !Shell1->exitStatus->succeeded()) return;

    const std::string product = compiler->product.path().string();
    // A bundle or a framework is code an application loads: there is nothing to start.
    const std::string productType = target->attributeValue("productType").toString();
    for (const char* loaded : {"Bundle", "Framework"})
        if (vorn::equalsIgnoreCase(productType, loaded)) {
            append("\rBuilt: " + product + "\rA " + vorn::lowerAscii(loaded) +
                   " is not launched: an application loads it.\r");
            return;
        }

    auto platforms = target->listForReading("platforms");
    const std::string platform = platforms->count() > 0 ? platforms->item(0).toString() : std::string();
    if (vorn::equalsIgnoreCase(platform, "Apple iOS"))
        launchIOSProduct(compiler, product);
    else
        launchMacProduct(compiler);
}

void ResultsView::launchMacProduct(const VornCodeCore::ObjectiveCCompilerPtr& compiler)
{
    append("\rLaunching: " + compiler->product.path().string() + "\r");
    startLaunch(vorn::ProcessCommand(compiler->executableLocation.string()), false);
    bringProductToFront();
}

void ResultsView::bringProductToFront()
{
    // A window manager may open the product's window behind the window the user pressed
    // Run in: once the product has launched, it is brought in front, as a desktop brings
    // a program it launches. Looked for a few times a second for a minute.
    const qint64 pid = LaunchShell->processId();
    auto* poll = new QTimer(this);
    auto tries = std::make_shared<int>(0);
    connect(poll, &QTimer::timeout, this, [this, poll, pid, tries] {
        const bool done = LaunchShell->processId() != pid || vorn::bringProcessToFront(pid);
        if (done || ++*tries >= 240) poll->deleteLater();
    });
    poll->start(250);
}

void ResultsView::launchIOSProduct(const VornCodeCore::ObjectiveCCompilerPtr&, const std::string& product)
{
    // The simulator tool in the bundle's Resources folder, else the one beside the program.
    QString tool;
    const QString resources = vorn::resources::resourcesFolder();
    if (!resources.isEmpty() && QFileInfo(QDir(resources).filePath("iphonesim")).isFile())
        tool = QDir(resources).filePath("iphonesim");
    else
        tool = QDir(QCoreApplication::applicationDirPath()).filePath("iphonesim");
    append("Launching iPhone Simulator.");
    startLaunch(vorn::ProcessCommand(tool.toStdString(), {"launch", product, "3.2", "ipad"}), true);
}

void ResultsView::startLaunch(const vorn::ProcessCommand& command, bool iOS)
{
    // The product's standard error is read apart: what it says there as it ends is its
    // report of an exception nothing caught.
    vorn::ProcessCommand launched = command;
    launched.mergeChannels = false;
    launchCommand_ = launched;
    launchErrors_.clear();
    QPointer<ResultsView> guard(this);
    const int launch = launches_;
    LaunchShell->start(
        launched,
        [guard, launch](vorn::OutputChannel channel, std::string_view chunk) {
            if (!guard || guard->launches_ != launch) return;
            if (channel == vorn::OutputChannel::standardError) guard->keepLaunchErrors(chunk);
            guard->LaunchShell_dataAvailable(chunk);
        },
        [guard, iOS, launch](const vorn::ProcessExit& exit) {
            if (!guard || guard->launches_ != launch) return;
            // A product that cannot be started at all would otherwise leave no trace.
            if (exit.kind == vorn::ProcessExit::Kind::failedToStart) {
                std::string why = "\r" + exit.error;
                if (iOS) why += "\rNo iPhone simulator is available on this system.";
                guard->append(why + "\r");
                return;
            }
            guard->reportUncaughtException();
        });
}

void ResultsView::keepLaunchErrors(std::string_view chunk)
{
    // The latest part is enough: the report of an exception that ends the product is the
    // last thing it writes.
    constexpr std::size_t kept = 64 * 1024;
    launchErrors_ += chunk;
    if (launchErrors_.size() > kept) launchErrors_.erase(0, launchErrors_.size() - kept);
}

void ResultsView::reportUncaughtException()
{
    constexpr std::string_view sign = "Uncaught exception";
    const std::size_t at = launchErrors_.rfind(sign);
    if (at == std::string::npos) return;
    std::size_t end = launchErrors_.find_first_of("\r\n", at);
    if (end == std::string::npos) end = launchErrors_.size();
    const std::string said = launchErrors_.substr(at, end - at);
    const ElementPtr target = compiledTarget_.lock();
    const std::string product = target ? target->attributeValue("productName").toString() : std::string();
    addPosting("Run", "error", 0,
               (product.empty() ? std::string("The product") : "The product '" + product + "'") +
                   " ended on an uncaught exception: " + said.substr(sign.size() + (said.size() > sign.size())),
               target);
    Listbox1->scrollToBottom();
    if (productEnded) productEnded();
}

void ResultsView::startAfresh()
{
    Listbox1->clear();
    TextArea1->clear();
    text_.clear();
    shownFrom_ = 0;
    decoder_.resetState();
    lastWasReturn_ = false;
    lineLength_ = 0;
    restart_ = false;
    turnShown_ = 1024;
    compiledTarget_.reset();
    launchCommand_.reset();
    launchErrors_.clear();
    buildEnded = nullptr;
    // The shell of the earlier build tells this view nothing more.
    Shell1->view = nullptr;
    Shell1->objCCompiler.reset();
    if (Shell1->runner().isRunning()) Shell1->runner().kill();
    Shell1 = std::make_shared<ResultsViewShell>(std::make_shared<vorn::QtProcessRunner>(), this);
    ++launches_;
    if (LaunchShell->isRunning()) {
        // The product still ending keeps its runner, a child of this view, until the view
        // goes; the next launch takes a runner of its own.
        LaunchShell = new vorn::QtProcessRunner(std::chrono::milliseconds::zero(), this);
    }
    if (std::exchange(productEnded_, false)) append("Ended: the product of the last Run was stopped for this one.\r");
}

void ResultsView::endLaunchedProduct()
{
    if (!LaunchShell->isRunning()) return;
    LaunchShell->terminate(productEndGrace);
    productEnded_ = true;
    append("\rEnded: the product was stopped for a new Run.\r");
}

void ResultsView::launchNothingForANewerRun()
{
    if (!Shell1->launchWhenFinished) return;
    Shell1->launchWhenFinished = false;
    append("\rRun was chosen again: this build launches nothing, and the project is built and run anew when it "
           "has ended.\r");
}

void ResultsView::Listbox1_DoubleClick()
{
    QTreeWidgetItem* selected = Listbox1->currentItem();
    if (!selected || !selected->isSelected()) return;
    auto* row = dynamic_cast<PostingRow*>(selected);
    if (!row) return;
    ElementPtr element = row->element.lock();
    if (!element) return;
    auto document = element->mainDocument();
    // An element no longer in a document has nothing to open it.
    if (!document) return;
    document->invoke_selectElement(element, true, row->line);
}
