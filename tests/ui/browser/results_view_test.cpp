#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <csignal>

#include "codegen/product_layout.h"
#include "codegen/source_templates.h"
#include "document/framework_catalogue.h"
#include "platform/developer_root.h"
#include "tests/codegen/compiler_tools.h"
#include "tests/codegen/generation_fixture.h"
#include "tests/ui/qt_app.h"
#include "tests/ui/virtual_display.h"
#include "ui/browser/results_view.h"
#include "ui/platform/qt_process_runner.h"

namespace fs = std::filesystem;

// The address sanitizer's allocator hands back freed memory to the system every few
// seconds, all at once, and each hand-back makes every processor flush its page tables:
// on a busy machine one such flush stalls whichever turn of the event loop frees memory
// then, by hundreds of milliseconds that the program itself never spends. These tests
// measure the turns of the event loop, so their program keeps freed memory instead.
extern "C" __attribute__((used)) const char* __asan_default_options()
{
    return "allocator_release_to_os_interval_ms=-1";
}

namespace { namespace VORN_UNITY_ID {

using generation_test::listOf;
using generation_test::newElement;
using VornDocCore::Document;
using VornDocCore::ElementPtr;
using vorn::Variant;
using vorn_test::TempFolder;
using vorn_test::writeFile;

namespace {

using vorn_test::waitUntil;

void writeScript(const fs::path& file, const std::string& body)
{
    writeFile(file, "#!/bin/sh\n" + body + "\n");
    ::chmod(file.c_str(), 0755);
}

// A project document as the project window handles it: its postings become rows of the
// results view, its selections are recorded.
class WindowDocument : public Document {
public:
    struct Selection {
        ElementPtr element;
        bool open;
        std::int32_t line;
    };
    QPointer<ResultsView> results;
    std::vector<Selection> selections;
    int postings = 0;

protected:
    void errorPosted(const std::string& category, const std::string& kind, std::int32_t line,
                     const std::string& message, const ElementPtr& element) override
    {
        ++postings;
        if (results) results->addPosting(category, kind, line, message, element);
    }
    void elementSelected(const ElementPtr& element, bool open, std::int32_t line) override
    {
        selections.push_back({element, open, line});
    }
};

std::string visible(std::string text)
{
    for (char& c : text)
        if (c == '\r') c = '|';
    return text;
}

// A results view whose compile shell runs a small script instead of a compiler.
struct ScriptedBuild {
    TempFolder scratch;
    std::shared_ptr<WindowDocument> doc = std::make_shared<WindowDocument>();
    ElementPtr root, target;
    std::unique_ptr<ResultsView> view = std::make_unique<ResultsView>();
    VornCodeCore::ObjectiveCCompilerPtr compiler = VornCodeCore::ObjectiveCCompiler::create(view->Shell1);
    fs::path product = scratch.path / "Demo.app";
    fs::path executable = product / "Demo";

    explicit ScriptedBuild(std::initializer_list<std::string> platforms)
    {
        root = newElement(*doc, "project", "Project");
        doc->addChildElementPrimitive(root);
        target = newElement(*doc, "target", "Demo");
        root->addChildElementPrimitive(target);
        target->setAttributeValuePrimitive("platforms", Variant(listOf(platforms)));
        doc->setActiveTarget(target);
        doc->results = view.get();
        compiler->mainDocument = doc;
        compiler->product = vorn::FileItem(product);
        compiler->executableLocation = executable;
        fs::create_directories(product);
        writeScript(executable, "echo hello from product");
    }

    // Runs the "compiler" and waits until the compile and any launch have ended.
    void run(bool launch)
    {
        view->Shell1->launchWhenFinished = launch;
        ASSERT_TRUE(view->Shell1->executeCommand(vorn::ProcessCommand("/bin/sh", {"-c", "echo compiling"})));
        ASSERT_TRUE(waitUntil([&] { return view->Shell1->exitStatus && !view->LaunchShell->isRunning(); }, 20000));
    }
};

TEST(ResultsView, TheEndOfACompileLaunchesTheProductByPlatform)
{
    struct Case {
        std::initializer_list<std::string> platforms;
        bool launch, errorReported;
        std::string tail;  // what follows the compiler output; @ stands for the product path
    };
    const Case cases[] = {
        {{"Mac OS X"}, true, false, "\r\rLaunching: @\rhello from product\n"},
        {{}, true, false, "\r\rLaunching: @\rhello from product\n"},  // no platform: the Mac way
        {{"Mac OS X"}, false, false, "\r"},                          // build without run
        {{"Mac OS X"}, true, true, "\r"},                            // the build posted an error
        {{"Apple iOS"}, false, false, "\r"},
    };
    for (const Case& c : cases) {
        ScriptedBuild build(c.platforms);
        build.target->temporaryAtts()->setValue(Variant("errorReported"), Variant(c.errorReported));
        build.run(c.launch);
        std::string tail = c.tail;
        if (auto at = tail.find('@'); at != std::string::npos) tail.replace(at, 1, build.product.string());
        EXPECT_EQ(visible(build.view->text()), visible("compiling\n" + tail));
        EXPECT_EQ(build.view->launchCommand().has_value(), tail.size() > 1);
        // The text area shows each carriage return as one line break.
        EXPECT_EQ(build.view->TextArea1->toPlainText().count('\n'),
                  QString::fromStdString(build.view->text()).count('\r') + QString::fromStdString(build.view->text()).count('\n'));
    }
}

TEST(ResultsView, AnIOSTargetIsHandedToTheSimulatorToolOfTheResources)
{
    TempFolder resources;
    writeScript(resources.path / "iphonesim", "echo \"simulator: $*\"; exit 1");
    vorn::resources::setResourcesFolderForTesting(QString::fromStdString(resources.path.string()));
    {
        ScriptedBuild build({"APPLE ios"});  // the platform is matched ignoring case
        build.run(true);
        ASSERT_TRUE(build.view->launchCommand());
        EXPECT_EQ(build.view->launchCommand()->program, (resources.path / "iphonesim").string());
        EXPECT_EQ(visible(build.view->text()),
                  visible("compiling\n\rLaunching iPhone Simulator.simulator: launch " + build.product.string() +
                          " 3.2 ipad\n"));
    }
    // Without the tool in the Resources folder the one beside the program is run, and its
    // absence says why nothing starts.
    fs::remove(resources.path / "iphonesim");
    {
        ScriptedBuild build({"Apple iOS"});
        build.run(true);
        ASSERT_TRUE(build.view->launchCommand());
        EXPECT_EQ(build.view->launchCommand()->program,
                  QDir(QCoreApplication::applicationDirPath()).filePath("iphonesim").toStdString());
        EXPECT_EQ(build.view->launchCommand()->arguments,
                  (std::vector<std::string>{"launch", build.product.string(), "3.2", "ipad"}));
        EXPECT_NE(build.view->text().find("No iPhone simulator is available on this system."), std::string::npos)
            << visible(build.view->text());
    }
    vorn::resources::setResourcesFolderForTesting(VORN_PICTURES_DIR);
}

TEST(ResultsView, AFailedCompilerIsNotLaunchedEvenWithoutAnErrorMessage)
{
    ScriptedBuild build({"Mac OS X"});
    build.view->Shell1->launchWhenFinished = true;
    ASSERT_TRUE(build.view->Shell1->executeCommand(vorn::ProcessCommand("/bin/sh", {"-c", "echo dying; exit 3"})));
    ASSERT_TRUE(waitUntil([&] { return build.view->Shell1->exitStatus.has_value(); }, 20000));
    EXPECT_FALSE(build.view->launchCommand());
    EXPECT_EQ(build.view->text().substr(0, 7), "dying\n\r");
}

TEST(ResultsView, DoubleClickingARowOpensItsElementAtTheRowsLine)
{
    ScriptedBuild build({"Mac OS X"});
    ElementPtr method = newElement(*build.doc, "method", "lower");
    ElementPtr cls = newElement(*build.doc, "class", "Greeter");
    auto stray = std::make_shared<Document>();
    ElementPtr orphan = newElement(*stray, "method", "gone");
    ResultsView& view = *build.view;
    view.addPosting("compiler", "error", 7, "undeclared", method);
    view.addPosting("Compiler", "Error", -1, "No Platform Selected.", cls);
    view.addPosting("compiler", "warning", 3, "unused", nullptr);
    view.addPosting("compiler", "error", 2, "old", orphan);
    stray.reset();  // the last row's document is closed since
    EXPECT_EQ(view.Listbox1->topLevelItem(0)->text(4), "lower");
    EXPECT_EQ(view.Listbox1->topLevelItem(0)->text(2), "7");
    // A posting about a whole element has no line to show.
    EXPECT_EQ(view.Listbox1->topLevelItem(1)->text(2), "");
    EXPECT_EQ(view.Listbox1->topLevelItem(2)->text(4), "");
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    for (int row = 0; row < 4; ++row) {
        QTreeWidgetItem* item = view.Listbox1->topLevelItem(row);
        const QPoint at = view.Listbox1->visualItemRect(item).center();
        QTest::mouseClick(view.Listbox1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view.Listbox1->viewport(), Qt::LeftButton, {}, at);
    }
    ASSERT_EQ(build.doc->selections.size(), 2u);
    EXPECT_EQ(build.doc->selections[0].element, method);
    EXPECT_TRUE(build.doc->selections[0].open);
    EXPECT_EQ(build.doc->selections[0].line, 7);
    EXPECT_EQ(build.doc->selections[1].element, cls);
    EXPECT_EQ(build.doc->selections[1].line, -1);

    view.Listbox1->clearSelection();
    view.Listbox1_DoubleClick();  // no row selected
    EXPECT_EQ(build.doc->selections.size(), 2u);
    EXPECT_EQ(view.Listbox1->topLevelItemCount(), 4);  // the view changes nothing in its list
}

TEST(ResultsView, ClosingTheViewStopsTheRunningCompileAndHearsNothingMore)
{
    ScriptedBuild build({"Mac OS X"});
    const fs::path marker = build.scratch.path / "finished";
    auto shell = build.view->Shell1;  // someone else may still hold the shell
    shell->launchWhenFinished = true;
    ASSERT_TRUE(shell->executeCommand(
        vorn::ProcessCommand("/bin/sh", {"-c", "echo started; sleep 1; touch '" + marker.string() + "'"})));
    waitUntil([&] { return !shell->data.empty(); }, 5000);
    build.view.reset();
    EXPECT_FALSE(waitUntil([&] { return fs::exists(marker); }, 2500));
    EXPECT_EQ(build.doc->postings, 0);
    EXPECT_EQ(shell->view, nullptr);
}

// A new Run ends the earlier product as a desktop ends a program: asked to quit, it may
// save first; one that does not quit is killed once the grace is over.
TEST(ResultsView, EndingTheProductAsksItToQuitAndKillsItOnlyAfterTheGrace)
{
    struct Case {
        const char* onTerm;        // the product's answer to SIGTERM
        bool saves;                // it writes its file before it ends
        bool killedAfterGrace;
    };
    for (const Case& c : {Case{"echo saved > \"$0\"; exit 0", true, false}, Case{"", false, true}}) {
        SCOPED_TRACE(c.onTerm);
        TempFolder scratch;
        const fs::path saved = scratch.path / "saved";
        ResultsView view;
        std::optional<vorn::ProcessExit> exit;
        view.LaunchShell->start(
            vorn::ProcessCommand("/bin/sh", {"-c", std::string("trap '") + c.onTerm + "' TERM; echo up; while :; do sleep 0.05; done",
                                             saved.string()}),
            [](vorn::OutputChannel, std::string_view) {}, [&](const vorn::ProcessExit& e) { exit = e; });
        ASSERT_TRUE(view.LaunchShell->isRunning());
        QTest::qWait(300);
        QElapsedTimer clock;
        clock.start();
        view.endLaunchedProduct();
        ASSERT_TRUE(waitUntil([&] { return exit.has_value(); }, 10000));
        EXPECT_EQ(fs::exists(saved), c.saves);
        if (c.killedAfterGrace) {
            EXPECT_EQ(exit->kind, vorn::ProcessExit::Kind::signalled);
            EXPECT_EQ(exit->signal, SIGKILL);
            // A coarse timer may fire up to a twentieth early.
            EXPECT_GE(clock.elapsed(), ResultsView::productEndGrace.count() * 9 / 10);
        } else {
            EXPECT_EQ(exit->kind, vorn::ProcessExit::Kind::exited);
            EXPECT_LT(clock.elapsed(), ResultsView::productEndGrace.count());
        }
        EXPECT_NE(view.text().find("Ended"), std::string::npos);
    }
}

TEST(ResultsView, ACharacterSplitBetweenTwoReadsShowsWhole)
{
    // gcc's quotes, an accented letter, a wide character and an emoji.
    for (const std::string character : {"\xE2\x80\x98", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"}) {
        for (std::size_t split = 1; split < character.size(); ++split) {
            for (bool launched : {false, true}) {
                SCOPED_TRACE(visible(character) + " split after byte " + std::to_string(split) +
                             (launched ? " from the product" : " from the compiler"));
                ResultsView view;
                const std::string output = "a" + character + "b\n";
                for (const std::string& piece : {output.substr(0, 1 + split), output.substr(1 + split)}) {
                    if (launched) view.LaunchShell_dataAvailable(piece);
                    else view.Shell1_dataAvailable(piece);
                }
                EXPECT_EQ(view.TextArea1->toPlainText(), QString::fromUtf8(output));
                EXPECT_EQ(view.text(), output);
            }
        }
    }
}

// The processor time this thread has used, in milliseconds.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest turn of an event loop, by the lateness of a timer due every millisecond:
// the longest wait between two of its calls, and the most processor time the thread used
// in one wait. The second is the program's own work; the first also holds the time the
// system gave to other programs, which on a busy machine is most of it.
struct LongestTurn {
    qint64 wait = 0;
    double work = 0;
};

// Runs the event loop until done() holds or `limit` milliseconds have passed.
LongestTurn longestTurnUntil(const std::function<bool()>& done, qint64 limit)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double lastWork = threadMilliseconds();
    LongestTurn longest;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const double work = threadMilliseconds();
        longest.wait = std::max(longest.wait, now - last);
        longest.work = std::max(longest.work, work - lastWork);
        last = now;
        lastWork = work;
        if (done() || now > limit) loop.quit();
    });
    probe.start();
    loop.exec();
    return longest;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif

// Everything was received. The area shows the latest output whole under the notice, its
// lines folded where they would have been had all of it been shown (the last one
// `lastLine` characters long), and its end is in view.
void expectLatestOutputShown(ResultsView& view, int lastLine)
{
    const std::string& text = view.text();
    EXPECT_EQ(text.substr(text.size() - 7), "the end");
    QTextDocument* shown = view.TextArea1->document();
    EXPECT_LE(shown->characterCount(), ResultsView::shownLimit);
    EXPECT_EQ(shown->firstBlock().text().toStdString(), ResultsView::cutNotice);
    QString latest = shown->toPlainText().mid(shown->firstBlock().length());
    latest.remove('\n');
    EXPECT_GT(latest.size(), ResultsView::shownLimit / 4);
    std::size_t from = text.size() - 3 * std::size_t(latest.size());
    while ((static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
    const QString sent = QString::fromUtf8(text.substr(from)).remove('\n').right(latest.size());
    qsizetype differ = 0;
    while (differ < latest.size() && sent[differ] == latest[differ]) ++differ;
    EXPECT_EQ(differ, latest.size()) << "the area differs from the output it was sent, from its character " << differ
                                     << ": " << latest.mid(std::max<qsizetype>(differ - 40, 0), 80).toStdString()
                                     << " instead of " << sent.mid(std::max<qsizetype>(differ - 40, 0), 80).toStdString();
    EXPECT_EQ(shown->lastBlock().length() - 1, lastLine);
    for (QTextBlock line = shown->firstBlock().next(); line.isValid(); line = line.next())
        ASSERT_LE(line.length() - 1, ResultsView::foldWidth);
    const QRect area = view.TextArea1->viewport()->rect();
    EXPECT_EQ(view.TextArea1->cursorForPosition(QPoint(2, area.bottom() - 4)).block(), shown->lastBlock());
}

TEST(ResultsView, TenMegabytesOfProductOutputShowWhileTheWindowAnswers)
{
    // A turn works at most 100 ms. Under the address sanitizer every allocation takes
    // fresh memory from the sanitizer's allocator, and Qt's layout and painting of the
    // lines in view, which allocate for every line, run 20 to 50 times slower than in an
    // optimized build: a turn that lays out and paints the area's end takes 40 to 80 ms
    // of work there, and up to 160 ms when the allocator recycles the memory it holds
    // back, so the bound there is 300 ms (the view's benchmark shows the optimized
    // figure, 20 to 50 ms). A turn also never waits long for anything, however busy the
    // machine.
    const double mostWork = sanitized ? 300 : 100;
    const qint64 longestWait = 2000;
    const std::string tenMegabytes = "head -c 10485760";
    const struct {
        const char* name;
        std::string script;
        int lastLine;  // the length of the area's last line
    } products[] = {
        {"one line", tenMegabytes + " /dev/zero | tr '\\000' x; printf 'the end'", 10485760 % 1000 + 7},
        {"in lines", "yes 'a line of product output, 35 bytes.' | " + tenMegabytes + "; printf 'the end'",
         10485760 % 36 + 7},
    };
    for (const auto& product : products) {
        SCOPED_TRACE(product.name);
        ScriptedBuild build({"Mac OS X"});
        writeScript(build.executable, product.script);
        ResultsView& view = *build.view;
        view.addPosting("compiler", "warning", 3, "unused", nullptr);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

        view.Shell1->launchWhenFinished = true;
        ASSERT_TRUE(view.Shell1->executeCommand(vorn::ProcessCommand("/bin/sh", {"-c", "echo compiling"})));
        const auto finished = [&] {
            return view.Shell1->exitStatus && view.launchCommand() && !view.LaunchShell->isRunning() &&
                   !view.showing();
        };
        const LongestTurn longest = longestTurnUntil(finished, 600000);
        ASSERT_TRUE(finished()) << "still showing after ten minutes";
        EXPECT_LT(longest.work, mostWork) << "a turn of the event loop worked " << longest.work << " ms";
        EXPECT_LT(longest.wait, longestWait) << "a turn of the event loop took " << longest.wait << " ms";

        EXPECT_GT(view.text().size(), 10u << 20);
        expectLatestOutputShown(view, product.lastLine);
        EXPECT_EQ(view.Listbox1->topLevelItemCount(), 1);
        QDir().mkpath(VORN_RENDER_DIR);
        view.grab().save(QString(VORN_RENDER_DIR) + "/results_view_ten_megabytes_" + QString(product.name).replace(' ', '_') + ".png");
    }
}

TEST(ResultsView, OutputArrivingFasterThanItCanBeShownIsPassedOverUnshown)
{
    // 10 MB of two-byte characters reach the view before it has a turn to show any: it
    // lays out about what it keeps, not all it receives.
    const std::string e = "\xC3\xA9";
    std::string line;
    for (int n = 0; n < 40; ++n) line += e;
    const struct {
        const char* name;
        std::string piece;  // 64 KB
        int lastLine;
    } outputs[] = {
        {"one line", [&] { std::string p; while (p.size() < 65536) p += e; return p; }(), (5 * 1024 * 1024) % 1000 + 7},
        {"in lines", [&] { std::string p; while (p.size() + 81 <= 65536) p += line + "\n"; return p; }(), 7},
    };
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        ResultsView view;
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        qint64 laidOut = 0;
        QObject::connect(view.TextArea1->document(), &QTextDocument::contentsChange,
                         [&](int, int, int added) { laidOut += added; });
        std::size_t sent = 0;
        while (sent < (10u << 20)) {
            view.LaunchShell_dataAvailable(output.piece);
            sent += output.piece.size();
        }
        view.LaunchShell_dataAvailable("the end");
        ASSERT_TRUE(waitUntil([&] { return !view.showing(); }, 600000));
        // At most what may wait to be shown: twice shownLimit bytes, of two-byte
        // characters here, with a line break at every fold and a notice now and then.
        EXPECT_LT(laidOut, 2 * ResultsView::shownLimit);
        expectLatestOutputShown(view, output.lastLine);
    }
}

TEST(ResultsView, ResizingChangesOnlyTheListsHeight)
{
    ResultsView view;
    view.setBounds(0, 0, 900, 500);
    EXPECT_EQ(view.Listbox1->geometry(), QRect(0, 0, 900, 389));
    EXPECT_EQ(view.TextArea1->geometry(), QRect(0, 389, 900, 111));
    const QHeaderView* header = view.Listbox1->header();
    EXPECT_EQ(header->sectionSize(0), 100);
    EXPECT_EQ(header->sectionSize(2), 50);
    EXPECT_EQ(header->sectionSize(4), 300);
    EXPECT_EQ(header->sectionResizeMode(3), QHeaderView::Stretch);
}

// ---- real builds with GNU Objective-C, the product run on a virtual display


struct RealBuild : ::testing::Test {
    static inline std::unique_ptr<vorn_test::VirtualDisplay> display;
    TempFolder scratch;
    std::shared_ptr<WindowDocument> doc = std::make_shared<WindowDocument>();
    generation_test::Framework foundation{"Foundation", generation_test::foundationPath};
    generation_test::Framework appKit{"AppKit", generation_test::appKitPath};
    VornAppCore::VornArrayPtr frameworks = std::make_shared<VornAppCore::VornArray>();
    ElementPtr root, target, greeter;
    ResultsView view;

    static void SetUpTestSuite()
    {
        // The launched products find the display through DISPLAY.
        display = std::make_unique<vorn_test::VirtualDisplay>();
        if (display->name().isEmpty()) display.reset();
        else qputenv("DISPLAY", display->name().toLatin1());
    }
    static void TearDownTestSuite() { display.reset(); }

    void SetUp() override
    {
        if (generation_test::onPath("gcc").empty() || generation_test::onPath("gnustep-config").empty() || !display)
            GTEST_SKIP() << "gcc, GNUstep or Xvfb is missing";
        vorn::setDeveloperRoot(VORN_BUILT_DEVELOPER_FOLDER);
        VornCodeCore::setDesktopFolder(scratch.path / "Desktop");
        VornCodeCore::setSourceTemplateFolder(fs::path(VORN_SOURCE_DIR) / "tests/ui/browser/data/harness");

        auto nsObject = foundation.addClass("NSObject");
        appKit.addClass("NSResponder", nsObject);
        frameworks->append(Variant(foundation.doc));
        frameworks->append(Variant(appKit.doc));
        VornDocCore::setFrameworkCatalogueAccess({[this] { return frameworks; }, [] { return nullptr; }});

        doc->projectSaveType = "xml";
        doc->file = scratch.path / "Greeter.vornproject";
        doc->results = &view;
        root = newElement(*doc, "project", "Project");
        doc->addChildElementPrimitive(root);
        root->setAttributeValuePrimitive("platforms", Variant(listOf({"Mac OS X"})));
        root->setAttributeValuePrimitive("architectures", Variant(listOf({"all"})));
        target = add(root, "target", "Demo");
        target->setAttributeValuePrimitive("platforms", Variant(listOf({"Mac OS X"})));
        target->setAttributeValuePrimitive("architectures", Variant(listOf({"x86_64"})));
        target->setAttributeValuePrimitive("includedFrameworks",
                                           Variant(listOf({generation_test::foundationPath, generation_test::appKitPath})));
        target->setAttributeValuePrimitive("productName", Variant("Greeter"));
        target->setAttributeValuePrimitive("productExtension", Variant(".app"));
        target->setAttributeValuePrimitive("productType", Variant("Application"));
        target->setAttributeValuePrimitive("productIdentifier", Variant("org.vorn.greeter"));
        doc->setActiveTarget(target);

        greeter = add(root, "class", "Greeter");
        greeter->addSuperClass(Variant(nsObject), true);
        auto level = add(greeter, "property", "level", "definition");
        addValue(level, "dataType", "Integer");
        level->setAttributeValuePrimitive("applyValue", Variant(true));
        addValue(level, "value", "7");
    }
    void TearDown() override
    {
        VornDocCore::setFrameworkCatalogueAccess({});
        VornCodeCore::setSourceTemplateFolder({});
        VornCodeCore::setDesktopFolder({});
        vorn::setDeveloperRoot({});
    }

    ElementPtr add(const ElementPtr& parent, const std::string& type, const std::string& name,
                   const std::string& role = "")
    {
        auto e = newElement(*doc, type, name, role);
        parent->addChildElementPrimitive(e);
        return e;
    }
    void addValue(const ElementPtr& parent, const std::string& name, const std::string& value)
    {
        add(parent, name, name)->value()->changeValuePrimitive(Variant(value));
    }
    ElementPtr addMethod(const std::string& name, const std::string& code)
    {
        auto m = add(greeter, "method", name, "definition");
        addValue(m, "paramaters", "");
        addValue(m, "code", code);
        return m;
    }

    // Generates the sources as Run does and compiles them in the view.
    VornCodeCore::ObjectiveCCompilerPtr build()
    {
        target->temporaryAtts()->setValue(Variant("errorReported"), Variant(false));
        auto builder = std::make_shared<VornCodeCore::ObjectiveCBuilder>(target);
        builder->buildSourceFiles(doc->file / "sourcefiles", true);
        EXPECT_EQ(doc->postings, 0) << "generation posted";
        return view.compile(target, true, builder);
    }

    void grab(const char* name)
    {
        QDir().mkpath(VORN_RENDER_DIR);
        view.grab().save(QString(VORN_RENDER_DIR) + "/" + name + ".png");
    }
};

TEST_F(RealBuild, ACleanBuildLaunchesTheProduct)
{
    addMethod("lower", "level = level - 1");
    auto phone = add(root, "target", "Phone");
    phone->setAttributeValuePrimitive("platforms", Variant(listOf({"Apple iOS"})));
    auto compiler = build();
    // Choosing another target while the compiler runs does not change what is launched.
    doc->setActiveTarget(phone);
    const auto productSpoke = [&] {
        const std::size_t at = view.text().find("product running");
        return at != std::string::npos && view.text().find('\n', at) != std::string::npos;
    };
    ASSERT_TRUE(waitUntil(productSpoke, 240000))
        << visible(view.text());
    EXPECT_EQ(view.Listbox1->topLevelItemCount(), 0);
    ASSERT_TRUE(view.launchCommand());
    EXPECT_EQ(view.launchCommand()->program, compiler->executableLocation.string());
    EXPECT_NE(view.text().find("\r\rLaunching: " + compiler->product.path().string() + "\r"), std::string::npos);
    // The product ran the compiled method: 7 less 1.
    EXPECT_NE(view.text().find("product running: level 6\n"), std::string::npos)
        << visible(view.text()) << vorn_test::readFile(doc->file / "sourcefiles" / "classes.h");
    // The product keeps running in its event loop until it is ended.
    EXPECT_TRUE(view.LaunchShell->isRunning());
    view.show();
    grab("results_view_clean_build");
    view.LaunchShell->kill();
    EXPECT_TRUE(waitUntil([&] { return !view.LaunchShell->isRunning(); }, 10000));
}

TEST_F(RealBuild, ABrokenMethodGivesItsErrorRowAndNoLaunchAndOpensAtItsLine)
{
    auto broken = addMethod("lower", "level = level - 1\rlevel = undefinedThing");
    build();
    ASSERT_TRUE(waitUntil([&] { return view.Shell1->exitStatus.has_value(); }, 240000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.launchCommand());
    EXPECT_FALSE(view.LaunchShell->isRunning());
    int errorRow = -1;
    for (int row = 0; row < view.Listbox1->topLevelItemCount(); ++row)
        if (view.Listbox1->topLevelItem(row)->text(1).compare("error", Qt::CaseInsensitive) == 0) {
            EXPECT_EQ(errorRow, -1) << "a second error: " << view.Listbox1->topLevelItem(row)->text(3).toStdString();
            errorRow = row;
        }
    ASSERT_NE(errorRow, -1) << visible(view.text());
    QTreeWidgetItem* item = view.Listbox1->topLevelItem(errorRow);
    EXPECT_EQ(item->text(0), "compiler");
    EXPECT_EQ(item->text(2), "2");
    EXPECT_EQ(item->text(4), "lower");
    EXPECT_EQ(view.rowElement(errorRow), broken);

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    grab("results_view_broken_method");
    const QPoint at = view.Listbox1->visualItemRect(item).center();
    QTest::mouseClick(view.Listbox1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view.Listbox1->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(doc->selections.size(), 1u);
    EXPECT_EQ(doc->selections[0].element, broken);
    EXPECT_TRUE(doc->selections[0].open);
    EXPECT_EQ(doc->selections[0].line, 2);
}

}  // namespace
} }  // namespace
