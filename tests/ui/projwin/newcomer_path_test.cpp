// A newcomer's first project, done with the real program on a virtual display the way a
// user does it: Vorn starts with a fresh home folder; "Cocoa Application" is chosen in the
// template browser and saved through the save dialog; the toolbar adds a window class; a
// button and a text field are dragged from the library palette into the view's layout, the
// field to the view's top edge; the button is moved, the move taken back with one Undo and
// made again; the button gets an action whose BASIC code of two lines sets the field's
// text, its first line typed with a syntax error: Run stops on it, and a double click on
// the error's row leads to the line, which the fix typed next replaces, the second line
// staying as it was. New From Template over the saved project is refused and leaves it
// whole. Saved and run, the product's window shows the whole view, the field
// at its top edge included, and its button changes the field; each of three Runs adds a
// results tab, the newest in front.
// After both programs quit, the package read again holds all of it; reopened and looked
// around, it closes without a question. In a third hour File > Open brings the project
// back with a double click on the package; a target added with the toolbar's Target item
// runs at once, and after a click on its highlighted row the view class is renamed
// through the inspector; run again, the product still shows the renamed view working, and
// the window class deleted from the tree takes its tab along and is gone from the package
// and the sources. Another test makes a project from a BridgeSupport file through
// the File menu; another opens the project's row of a reopened SQLite project with one
// click on its triangle; another moves methods between classes by a drag and by Cut and
// Paste, every name kept, and runs a window class made with the toolbar; others turn the
// wheel over the settings page, remove an object from the designer and run a window class
// holding a dropped button; another takes the first project's path with keys alone. Everything is
// typed and clicked through the X server;
// controls are found on pictures of the display by their icons, and every step's picture
// is kept in the build's render folder (in a folder of the window manager's name when one
// runs).

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <fstream>

#include "foundation/ci_text.h"
#include "model/data_holder.h"
#include "tests/codegen/compiler_tools.h"
#include "tests/model/made_elements.h"
#include "tests/ui/projwin/projwin_fixture.h"
#include "tests/ui/virtual_display.h"

namespace { namespace VORN_UNITY_ID {
using namespace projwin_test;
using generation_test::onPath;

namespace {

// Programs are asked about the display every 250 ms.
bool waitUntil(const std::function<bool()>& done, int milliseconds)
{
    return vorn_test::waitUntil(done, milliseconds, 250);
}

const fs::path buildFolder = fs::path(VORN_RENDER_DIR).parent_path().parent_path().parent_path();
const fs::path program = buildFolder / "app" / "Vorn.app" / "Contents" / "MacOS" / "vorn";
const fs::path shippedTemplates = program.parent_path().parent_path() / "Templates";
const fs::path paletteFolder = program.parent_path().parent_path() / "Pallet.vornproject";

// The templates as the template browser lists them: by name, letter case ignored.
std::vector<std::string> templateNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(shippedTemplates))
        if (vorn::equalsIgnoreCase(entry.path().extension().string(), ".vornproject"))
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return vorn::compareIgnoreCase(a, b) < 0; });
    return names;
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A picture looked for on a picture of the display: only its opaque pixels count, and a
// mean difference of 10 a channel still matches (selection and antialiasing tint).
class PictureOnDisplay {
public:
    PictureOnDisplay(const QImage& display, const QString& file)
        : picture_(QImage(file).convertToFormat(QImage::Format_ARGB32)),
          screen_(display.convertToFormat(QImage::Format_RGB32))
    {
        for (int y = 0; y < picture_.height(); ++y)
            for (int x = 0; x < picture_.width(); ++x)
                if (qAlpha(picture_.pixel(x, y)) >= 250) opaque_.emplace_back(x, y);
        limit_ = static_cast<long>(opaque_.size()) * 30;
    }
    // The top left corners the picture may take within the area: none when either picture
    // is missing.
    QRect corners(const QRect& within) const
    {
        if (picture_.isNull() || screen_.isNull() || opaque_.empty()) return {};
        return within & QRect(0, 0, screen_.width() - picture_.width() + 1, screen_.height() - picture_.height() + 1);
    }
    // The difference at a top left corner, counted no further than up to the bound.
    long differenceAt(int left, int top, long bound) const
    {
        long difference = 0;
        for (const QPoint& p : opaque_) {
            const QRgb a = picture_.pixel(p);
            const QRgb b = reinterpret_cast<const QRgb*>(screen_.constScanLine(top + p.y()))[left + p.x()];
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            if (difference >= bound) break;
        }
        return difference;
    }
    long limit() const { return limit_; }
    QPoint centre(int left, int top) const { return {left + picture_.width() / 2, top + picture_.height() / 2}; }
    QSize size() const { return picture_.size(); }

private:
    QImage picture_;
    QImage screen_;
    std::vector<QPoint> opaque_;
    long limit_ = 0;
};

// Where a picture is shown on the display: the centre of the place within the area where
// the picture's opaque pixels differ least from the display's, or a null point when no
// place comes close. The first of equally good places (top to bottom, left to right) wins.
QPoint findPicture(const QImage& display, const QString& file, const QRect& within)
{
    const PictureOnDisplay looked(display, file);
    const QRect corners = looked.corners(within);
    long best = looked.limit();
    QPoint found;
    for (int top = corners.top(); top <= corners.bottom(); ++top)
        for (int left = corners.left(); left <= corners.right(); ++left)
            if (const long difference = looked.differenceAt(left, top, best); difference < best) {
                best = difference;
                found = looked.centre(left, top);
            }
    return found;
}

// Every place within the area where the picture is shown, left to right: the centre of
// each, the best of places that overlap.
std::vector<QPoint> findPictures(const QImage& display, const QString& file, const QRect& within)
{
    const PictureOnDisplay looked(display, file);
    const QRect corners = looked.corners(within);
    std::vector<std::pair<long, QPoint>> matches;
    for (int top = corners.top(); top <= corners.bottom(); ++top)
        for (int left = corners.left(); left <= corners.right(); ++left)
            if (const long difference = looked.differenceAt(left, top, looked.limit()); difference < looked.limit())
                matches.emplace_back(difference, looked.centre(left, top));
    std::sort(matches.begin(), matches.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QPoint> places;
    for (const auto& [difference, at] : matches)
        if (std::none_of(places.begin(), places.end(), [&, at = at](const QPoint& kept) {
                return std::abs(kept.x() - at.x()) < looked.size().width() &&
                       std::abs(kept.y() - at.y()) < looked.size().height();
            }))
            places.push_back(at);
    std::sort(places.begin(), places.end(), [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
    return places;
}

QString picture(const char* name) { return QString(VORN_PICTURES_DIR) + "/" + name; }

// The results tabs shown in a tab strip, left to right: where each one's icon is, and which
// of them is the selected tab (-1 for none). A tab is told selected by its fill between
// the icon and the title, the colour of the selected tab's picture at that height.
struct ResultsTabs {
    std::vector<QPoint> icons;
    int selected = -1;
};
// The pictures a results tab shows for the outcome of its build: built with warnings (and
// while it builds), failed, built clean.
const std::vector<QString>& resultsTabPictures()
{
    static std::vector<QString> files;
    if (!files.empty()) return files;
    files.push_back(picture("alret_16.png"));
    QDir().mkpath(VORN_RENDER_DIR);
    for (const auto& [name, which] : {std::pair{"results_tab_failed.png", QStyle::SP_MessageBoxCritical},
                                      std::pair{"results_tab_built.png", QStyle::SP_DialogApplyButton}}) {
        const QString file = QString(VORN_RENDER_DIR) + "/" + name;
        QApplication::style()->standardIcon(which).pixmap(16, 16).save(file);
        files.push_back(file);
    }
    return files;
}

ResultsTabs resultsTabs(const QImage& display, const QRect& strip)
{
    ResultsTabs tabs;
    for (const QString& shown : resultsTabPictures())
        for (const QPoint& at : findPictures(display, shown, strip)) tabs.icons.push_back(at);
    std::sort(tabs.icons.begin(), tabs.icons.end(), [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
    // The icon stands 2 pixels below the tab's top; its middle row is the fill's row 10.
    const QRgb selectedFill = QImage(picture("IW_ActiveTabCenterFill.png")).pixel(4, 10);
    const QRgb otherFill = QImage(picture("IW_InactiveTabCenterFill.png")).pixel(4, 10);
    auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    for (std::size_t i = 0; i < tabs.icons.size(); ++i) {
        const QRgb fill = display.pixel(tabs.icons[i] + QPoint(11, 0));
        if (distance(fill, selectedFill) < distance(fill, otherFill)) tabs.selected = static_cast<int>(i);
    }
    return tabs;
}

// The four numbers of a frame text such as "NSMakeRect(20, 60, 160, 32)".
std::vector<int> numbersOf(const std::string& text)
{
    std::vector<int> numbers;
    static const QRegularExpression number("-?\\d+");
    for (auto match = number.globalMatch(QString::fromStdString(text)); match.hasNext();)
        numbers.push_back(match.next().captured().toInt());
    return numbers;
}

// The text of a value setter's unnamed argument, or of a member's "code".
std::string argumentText(const ElementPtr& owner, const std::string& setter)
{
    const ElementPtr valueSetter = owner ? owner->elementByName(setter) : nullptr;
    const ElementPtr argument = valueSetter ? valueSetter->elementByNameByMemberType("", "argument") : nullptr;
    return argument ? argument->value()->data().toString() : std::string();
}
std::string codeOf(const ElementPtr& member)
{
    const ElementPtr code = member ? member->elementByName("code") : nullptr;
    return code ? code->value()->data().toString() : std::string();
}

// What a text field of the product shows: its white inside, empty or with dark text in it,
// or something else (not drawn yet, or not there).
enum class Field { other, empty, text };
Field fieldShows(const QImage& display, const QRect& field)
{
    const QRect inside = field.adjusted(4, 4, -4, -4);
    if (display.isNull() || !display.rect().contains(field) || inside.isEmpty()) return Field::other;
    int white = 0, dark = 0, selection = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = display.pixel(x, y);
            if (pixel == qRgb(255, 255, 255)) ++white;
            else if (qGray(pixel) < 100) ++dark;
            else if (pixel == qRgb(170, 170, 170)) ++selection;
        }
    const int all = inside.width() * inside.height();
    if (white + dark >= all * 9 / 10) return dark > 10 ? Field::text : Field::empty;
    // The first field of a window has the keyboard, and text set into it stands selected,
    // on the selection's grey.
    if (dark > 10 && white + dark + selection >= all * 9 / 10) return Field::text;
    return Field::other;
}
std::string describe(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
}

// The process running the program file, or 0.
pid_t processRunning(const fs::path& file)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const fs::path executable = fs::read_symlink(entry.path() / "exe", ec);
        if (!ec && fs::equivalent(executable, file, ec)) return static_cast<pid_t>(std::stol(entry.path().filename()));
    }
    return 0;
}

// A user at the virtual display: Vorn and the product are started, looked for, typed into
// and clicked through the X server.
struct NewcomerAtTheDisplay : ::testing::Test {
    std::unique_ptr<vorn_test::VirtualDisplay> display;
    QProcess vorn;
    Scratch scratch;
    QProcessEnvironment environment;
    fs::path renders;  // where the pictures of the steps are kept
    std::string picturePrefix = "newcomer_";
    int pictures = 0;
    std::string lastPicture;

    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xprop", "gcc", "gnustep-config"})
            if (onPath(tool).empty()) GTEST_SKIP() << tool << " is not installed";
        if (!fs::exists(program) || !fs::exists(shippedTemplates / "Cocoa Application.vornproject"))
            GTEST_SKIP() << "build the program (target vorn) first";
        display = std::make_unique<vorn_test::VirtualDisplay>("1400x1000x24");
        ASSERT_FALSE(display->name().isEmpty()) << "Xvfb did not start";
        environment = vorn_test::programEnvironment(*display, scratch.path);
        // The message bus library keeps a buffer it never frees once the file dialog has
        // asked the session bus about the desktop; only that library's leaks are let pass.
        const fs::path suppressions = scratch.path / "leaks.supp";
        std::ofstream(suppressions) << "leak:libdbus-1.so\n";
        QStringList leaks = environment.value("LSAN_OPTIONS").split(':', Qt::SkipEmptyParts);
        leaks << "suppressions=" + QString::fromStdString(suppressions.string());
        environment.insert("LSAN_OPTIONS", leaks.join(':'));
        fs::create_directories(scratch.path / "Desktop");
        fs::create_directories(scratch.path / "Projects");
        renders = display->pictureFolder(VORN_RENDER_DIR);
    }
    // The pictures of this test are named <prefix>NN_<step>.png; those of an earlier run go.
    void namePictures(const std::string& prefix)
    {
        picturePrefix = prefix;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(renders, ec))
            if (entry.path().filename().string().starts_with(prefix)) fs::remove(entry.path(), ec);
    }
    void TearDown() override
    {
        if (vorn.state() != QProcess::NotRunning) {
            vorn.terminate();
            if (!vorn.waitForFinished(5000)) vorn.kill();
            vorn.waitForFinished(5000);
        }
        display.reset();
    }

    fs::path package() const { return scratch.path / "Projects" / "Greeter.vornproject"; }

    std::string run(const QString& tool, const QStringList& arguments)
    {
        return vorn_test::runTool(tool, arguments, environment);
    }
    std::string windows() { return run("xwininfo", {"-root", "-tree"}); }
    // What Vorn printed so far and the windows on the display, for a failure's message.
    std::string state() { return vorn.readAll().toStdString() + windows(); }
    std::string lastPictureNumber() const
    {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", pictures);
        return number;
    }

    // The ids of the visible windows whose titles match the pattern, waiting for one.
    std::vector<std::string> windowsNamed(const QString& title, int milliseconds = 60000)
    {
        std::string found;
        waitUntil(
            [&] {
                found = run("xdotool", {"search", "--onlyvisible", "--name", title});
                return !found.empty();
            },
            milliseconds);
        std::vector<std::string> ids;
        for (const QString& id : QString::fromStdString(found).split('\n', Qt::SkipEmptyParts))
            ids.push_back(id.toStdString());
        return ids;
    }
    // The largest of them: a program's icon window carries its name too.
    std::string window(const QString& title, int milliseconds = 60000)
    {
        std::string best;
        int area = -1;
        for (const std::string& id : windowsNamed(title, milliseconds)) {
            const Rect r = geometry(id);
            if (r.width * r.height > area) {
                area = r.width * r.height;
                best = id;
            }
        }
        return best;
    }
    // Where the window is on the screen, as the server reports it: under a window manager
    // that puts windows into frames of its own, xdotool's geometry is off by the frame.
    Rect geometry(const std::string& id)
    {
        const QRect frame = vorn_test::describeWindow(QString::fromStdString(id), environment).frame;
        return {frame.x(), frame.y(), frame.width(), frame.height()};
    }
    // The element tree of a project window with that frame: where its rows are looked for.
    static QRect treeOf(const Rect& frame) { return QRect(frame.x, frame.y + 80, 260, 300); }
    void focus(const std::string& id)
    {
        run("xdotool", {"windowraise", QString::fromStdString(id)});
        run("xdotool", {"windowfocus", "--sync", QString::fromStdString(id)});
    }
    // Starts Vorn, on the package where one is given; false when it does not start.
    bool startVorn(const fs::path& package = {})
    {
        vorn.setProcessEnvironment(environment);
        vorn.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments;
        if (!package.empty()) arguments << QString::fromStdString(package.string());
        vorn.start(QString::fromStdString(program.string()), arguments);
        return vorn.waitForStarted(10000);
    }
    // The keys that pick "Cocoa Application" in the template browser and press Create
    // (Tab leads past the description to it); empty when the browser lists no such row.
    static QStringList keysThatCreateACocoaApplication()
    {
        const std::vector<std::string> names = templateNames();
        const auto cocoa = std::find(names.begin(), names.end(), "Cocoa Application");
        if (cocoa == names.end()) return {};
        QStringList choose{"Home"};
        for (auto i = names.begin(); i != cocoa; ++i) choose << "Down";
        choose << "Tab" << "Tab" << "space";
        return choose;
    }
    // Starts Vorn on a package and answers its project window, focused, once its title
    // matches title; "" when no such window comes.
    std::string openOnDisplay(const fs::path& package, const QString& title)
    {
        if (!startVorn(package)) return {};
        const std::string project = window(title);
        if (!project.empty()) focus(project);
        return project;
    }
    // Whether the project window's title comes to name the element picked.
    bool titleNames(const std::string& project, const std::string& name)
    {
        return waitUntil([&] { return run("xdotool", {"getwindowname", QString::fromStdString(project)})
                                          .find("(" + name + ")") != std::string::npos; }, 5000);
    }
    void keys(const std::string& id, const QStringList& names)
    {
        focus(id);
        press(names);
    }
    // The window that has the keyboard, as the server tells.
    std::string focused() { return QString::fromStdString(run("xdotool", {"getwindowfocus"})).trimmed().toStdString(); }
    // Keys to the window once the server says it has the keyboard (a program that has just
    // started may take it a moment after the window was given it): false when it never has.
    bool keysWhenFocused(const std::string& id, const QStringList& names)
    {
        if (!waitUntil([&] { focus(id); return focused() == id; }, 10000)) return false;
        press(names);
        return true;
    }
    // Keys to whatever has the keyboard now, such as an open menu.
    void press(const QStringList& names) { run("xdotool", QStringList{"key", "--clearmodifiers", "--delay", "80"} + names); }
    void type(const std::string& id, const QString& text)
    {
        focus(id);
        run("xdotool", {"type", "--clearmodifiers", "--delay", "40", text});
    }
    void doubleClick(QPoint at)
    {
        run("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        run("xdotool", {"click", "--repeat", "2", "--delay", "80", "1"});
    }
    // Whether the window manager shows the window maximised.
    bool maximised(const std::string& id)
    {
        return run("xprop", {"-id", QString::fromStdString(id), "_NET_WM_STATE"}).find("_NET_WM_STATE_MAXIMIZED_HORZ") !=
               std::string::npos;
    }
    // A double click on the title bar at x, which the window manager answers by maximising or
    // restoring the window. Under load its two clicks can reach the manager too far apart to
    // be one double click: then it is given again.
    bool toggleMaximised(const std::string& id, int x)
    {
        const bool wasMaximised = maximised(id);
        for (int attempt = 0; attempt < 3; ++attempt) {
            doubleClick(QPoint(x, vorn_test::framedWindow(QString::fromStdString(id), environment).top() + 8));
            if (waitUntil([&] { return maximised(id) != wasMaximised; }, 8000)) return true;
        }
        return false;
    }
    void clickAt(QPoint at)
    {
        run("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        run("xdotool", {"mousedown", "1"});
        QTest::qSleep(150);
        run("xdotool", {"mouseup", "1"});
    }
    // A drag with the mouse held down, moved in small steps as a hand moves it.
    void drag(QPoint from, QPoint to)
    {
        run("xdotool", {"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())});
        run("xdotool", {"mousedown", "1"});
        for (int step = 1; step <= 12; ++step) {
            const QPoint at = from + (to - from) * step / 12;
            run("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
            QTest::qSleep(40);
        }
        QTest::qSleep(200);
        run("xdotool", {"mouseup", "1"});
        QTest::qSleep(300);
    }
    // Picks the project's row in the element browser and presses the toolbar command
    // shown by the picture, each waited for on the display; answers the project's row, or
    // a null point when the row or the command did not show.
    QPoint pressOnTheProject(const char* command, const Rect& frame, const QRect& tree, const std::string& before,
                             const std::string& picked)
    {
        const QPoint projectRow = waitForPicture(before, picture("VornProject16.png"), tree);
        if (projectRow.isNull()) return {};
        clickAt(projectRow);
        const QPoint button = waitForPicture(picked, picture(command), QRect(frame.x, frame.y, frame.width, 100));
        if (button.isNull()) return {};
        clickAt(button);
        return projectRow;
    }
    // Waits until the picture shows within the area of the display; answers its centre.
    QPoint waitForPicture(const std::string& step, const QString& file, const QRect& within)
    {
        QPoint at;
        waitUntil(
            [&] {
                at = findPicture(screenshot(step), file, within);
                return !at.isNull();
            },
            60000);
        return at;
    }

    // A part of a picture of the display, kept as newcomer_<name>.png at most 800 wide.
    void keep(const QImage& shot, const QRect& area, const std::string& name)
    {
        QImage part = shot.copy(area);
        if (part.width() > 800) part = part.scaledToWidth(800, Qt::SmoothTransformation);
        part.save(QString::fromStdString((renders / (picturePrefix + name + ".png")).string()));
    }

    // A picture of the whole display, kept in the render folder as newcomer_NN_<name>.png.
    // It is taken by this test program in a process of its own, a client of the display.
    QImage screenshot(const std::string& name)
    {
        // A picture taken again while waiting keeps its number.
        if (name != lastPicture) ++pictures;
        lastPicture = name;
        const std::string file = (renders / (picturePrefix + lastPictureNumber() + "_" + name + ".png")).string();
        fs::remove(file);
        vorn_test::saveDisplayPicture(environment, file, "VirtualDisplay.SavesAPictureWhenAskedTo");
        return QImage(QString::fromStdString(file));
    }
};

}  // namespace

TEST_F(NewcomerAtTheDisplay, CreatesDesignsCodesRunsAndReopensAFirstProject)
{
    namePictures("newcomer_");
    ASSERT_TRUE(startVorn());

    // The template browser comes up after the splash: the template's row is chosen with
    // the arrow keys, and Tab leads past the description to Create.
    const std::string browser = window("^Templates$");
    ASSERT_FALSE(browser.empty()) << state();
    const QStringList choose = keysThatCreateACocoaApplication();
    ASSERT_FALSE(choose.isEmpty());
    screenshot("template_browser");
    keys(browser, choose);

    // The save dialog: the package's full path is typed over the suggested name.
    const std::string saveDialog = window("^New Project$");
    ASSERT_FALSE(saveDialog.empty()) << state();
    screenshot("save_dialog");
    keys(saveDialog, {"ctrl+a"});
    type(saveDialog, QString::fromStdString(package().string()));
    keys(saveDialog, {"Return"});

    const std::string project = window("^Greeter$");
    ASSERT_FALSE(project.empty()) << state();
    EXPECT_TRUE(fs::exists(package() / "database.db"));
    focus(project);
    const Rect frame = geometry(project);
    const QRect elementBrowser = treeOf(frame);

    // The project's row is picked in the element browser, and the toolbar adds a window
    // class to it; the arrow beside the row opens the project's classes.
    const QPoint projectRow =
        pressOnTheProject("window_32.png", frame, elementBrowser, "project_window", "project_selected");
    ASSERT_FALSE(projectRow.isNull()) << state();
    clickAt(projectRow - QPoint(20, 0));

    // A double click on the view class opens it in the class browser, on its layout.
    const QPoint viewRow = waitForPicture("project_expanded", picture("sub_view_16.png"), elementBrowser);
    ASSERT_FALSE(viewRow.isNull()) << state();
    doubleClick(viewRow);
    // The add-member bar's first button, "Property", places the class browser.
    const QPoint bar = waitForPicture("class_browser", picture("genericobject_small.png"),
                                      QRect(frame.x + 240, frame.y + 80, 500, 80));
    ASSERT_FALSE(bar.isNull()) << state();
    const QPoint view = bar + QPoint(256, 37);  // the designed view's top left corner

    // The library palette: a push button and a text field are dragged into the view, and
    // the button is dragged to another place.
    keys(project, {"ctrl+shift+l"});
    // It opens on the screen beside the element tree, never over it.
    const std::string library = window("^Library ");
    ASSERT_FALSE(library.empty()) << state();
    const Rect libraryFrame = geometry(library);
    const QRect palette(libraryFrame.x, libraryFrame.y, libraryFrame.width, libraryFrame.height);
    EXPECT_FALSE(palette.intersects(QRect(frame.x, frame.y, 250, frame.height))) << state();
    EXPECT_TRUE(QRect(0, 0, 1400, 1000).contains(palette)) << state();
    const QPoint pushButtonRow =
        waitForPicture("library", QString::fromStdString((paletteFolder / "pushButton.png").string()), palette);
    const QPoint textFieldRow =
        findPicture(screenshot("library"), QString::fromStdString((paletteFolder / "textField.png").string()), palette);
    ASSERT_FALSE(pushButtonRow.isNull()) << state();
    ASSERT_FALSE(textFieldRow.isNull()) << state();
    const QPoint buttonDrop = view + QPoint(330, 150);
    drag(pushButtonRow, buttonDrop);
    // The field lands at the view's top edge, where a window that showed less than the
    // whole view would hide it.
    drag(textFieldRow, view + QPoint(40, 2));
    screenshot("dropped");
    // A drag is one step of Undo: one Undo puts the button back where it was dropped, so
    // the drag that follows, from there, finds it.
    drag(buttonDrop + QPoint(12, 10), buttonDrop + QPoint(12, 10 - 100));
    keys(project, {"ctrl+z"});
    QTest::qSleep(500);
    screenshot("move_undone");
    drag(buttonDrop + QPoint(12, 10), buttonDrop + QPoint(12 - 80, 10 - 55));
    keys(project, {"ctrl+shift+l"});
    // The picture of the window takes in its title bar and the inspector floating over it.
    QRect kept;
    for (const std::string& id : {project, window("^Inspector", 0)})
        if (!id.empty()) kept |= vorn_test::framedWindow(QString::fromStdString(id), environment);
    keep(screenshot("button_moved"), kept & QRect(0, 0, 1400, 1000), "project_window");

    // The moved button is the bar's element now: "Action" gives it an action, which lands
    // selected in the member list, under the button, under "Objects", with its page shown.
    const QPoint action = waitForPicture("button_selected", picture("linkCursor.png"),
                                         QRect(bar.x(), bar.y() - 10, 700, 20));
    ASSERT_FALSE(action.isNull()) << state();
    clickAt(action);
    // The window's title names the selected element.
    ASSERT_TRUE(waitUntil([&] { return windows().find("(pushButton1_myAction1)") != std::string::npos; }, 10000))
        << state();
    screenshot("action_page");
    clickAt(bar + QPoint(300, 250));
    // The first line's call has a parenthesis too many.
    type(project, "textField1.setStringValue(\"Pressed\"))");
    press({"Return"});
    type(project, "textField1.setBezeled(true)");
    screenshot("action_code_broken");

    // Run stops on the error with "Error building"; the error is a row of the new results
    // tab, the selected one.
    keys(project, {"ctrl+r"});
    const std::string errorMessage = window("^Vorn$");
    ASSERT_FALSE(errorMessage.empty()) << state();
    screenshot("error_building");
    keys(errorMessage, {"Return"});
    ASSERT_TRUE(waitUntil([&] { return windowsNamed("^Vorn$", 0).empty(); }, 10000)) << state();
    const QRect tabStrip(frame.x + 240, frame.y + 60, frame.width - 240, 80);
    ResultsTabs tabs;
    auto newestTabShown = [&](const std::string& step) {
        return waitUntil(
            [&] {
                tabs = resultsTabs(screenshot(step), tabStrip);
                return !tabs.icons.empty() && tabs.selected == static_cast<int>(tabs.icons.size()) - 1;
            },
            30000);
    };
    ASSERT_TRUE(newestTabShown("results_error")) << tabs.icons.size() << " results tabs, selected " << tabs.selected;
    EXPECT_EQ(tabs.icons.size(), 1u);

    // A double click on the error's row, the first of the list, selects the line in the
    // code area, which takes the keyboard: the fix typed next replaces that line, and the
    // line after it stays a line of its own.
    doubleClick(QPoint(frame.x + 500, tabs.icons.back().y() + 34));
    // The user types once the method's page is in front, the results tab no longer selected.
    ASSERT_TRUE(waitUntil(
        [&] {
            tabs = resultsTabs(screenshot("error_opened"), tabStrip);
            return tabs.icons.size() == 1 && tabs.selected < 0;
        },
        30000))
        << state();
    type(project, "textField1.setStringValue(\"Pressed\")");
    screenshot("action_code");

    // Saved, the package holds what was made. The store is read once the save has put a
    // new one in its place, so that this reader never holds it while Vorn writes.
    const fs::path store = package() / "database.db";
    const auto storeBefore = fs::last_write_time(store);
    keys(project, {"ctrl+s"});
    ASSERT_TRUE(waitUntil(
        [&] {
            std::error_code ec;
            const auto now = fs::last_write_time(store, ec);
            return !ec && now != storeBefore;
        },
        30000))
        << state();
    const std::string fixedCode = "textField1.setStringValue(\"Pressed\")\ntextField1.setBezeled(true)";
    std::string frameOfButton, frameOfField;
    ASSERT_TRUE(waitUntil(
        [&] {
            auto doc = std::make_shared<Document>();
            if (!VornDocCore::loadProject(*doc, package()) || !doc->root()) return false;
            const ElementPtr mainView = doc->root()->elementByName("MainView");
            const ElementPtr button = mainView ? mainView->elementByName("pushButton1") : nullptr;
            frameOfButton = argumentText(button, "setFrame");
            frameOfField = argumentText(mainView ? mainView->elementByName("textField1") : nullptr, "setFrame");
            return button && codeOf(button->elementByName("pushButton1_myAction1")) == fixedCode;
        },
        30000))
        << state();
    const std::vector<int> button = numbersOf(frameOfButton), field = numbersOf(frameOfField);
    ASSERT_EQ(button.size(), 4u) << frameOfButton;
    ASSERT_EQ(field.size(), 4u) << frameOfField;

    // New From Template over the project just made, its name typed without the extension
    // (so the save dialog warns of nothing): Vorn refuses, naming the open project, and
    // brings its window forward; the package is whole, and the browser is closed again.
    {
        keys(project, {"ctrl+shift+n"});
        const std::string templates = window("^Templates$");
        ASSERT_FALSE(templates.empty()) << state();
        keys(templates, choose);
        const std::string overDialog = window("^New Project$");
        ASSERT_FALSE(overDialog.empty()) << state();
        keys(overDialog, {"ctrl+a"});
        type(overDialog, QString::fromStdString((package().parent_path() / "Greeter").string()));
        keys(overDialog, {"Return"});
        const std::string refusal = window("^Vorn$");
        ASSERT_FALSE(refusal.empty()) << state();
        screenshot("create_over_open_project");
        keys(refusal, {"Return"});
        ASSERT_TRUE(waitUntil([&] { return windowsNamed("^Vorn$", 0).empty(); }, 10000)) << state();
        auto whole = std::make_shared<Document>();
        ASSERT_TRUE(VornDocCore::loadProject(*whole, package()));
        const ElementPtr mainView = whole->root()->elementByName("MainView");
        ASSERT_TRUE(mainView);
        EXPECT_EQ(argumentText(mainView->elementByName("pushButton1"), "setFrame"), frameOfButton);
        EXPECT_EQ(codeOf(mainView->elementByName("pushButton1")->elementByName("pushButton1_myAction1")), fixedCode);
        // Create kept the keyboard; the browser's next button is Close.
        keys(templates, {"Tab", "space"});
        ASSERT_TRUE(waitUntil([&] { return windowsNamed("^Templates$", 0).empty(); }, 10000)) << state();
        // The project is still open for editing, its title naming no read-only.
        EXPECT_FALSE(windowsNamed("^Greeter( \\(.*\\))?$", 0).empty()) << state();
    }

    // Run: the product is built and launched, its window showing the button and the field;
    // the Run's results tab is added after the first and selected.
    keys(project, {"ctrl+r"});
    EXPECT_TRUE(newestTabShown("results_run")) << tabs.icons.size() << " results tabs, selected " << tabs.selected;
    EXPECT_EQ(tabs.icons.size(), 1u);  // the window's one results tab shows the last Run
    const vorn_test::ShownWindow product = vorn_test::launchedProductWindow("^My Application$", environment, 180000, "^Greeter$");
    ASSERT_FALSE(product.id.isEmpty()) << "the product did not finish launching\n" << state();
    // The product is named after the project's package, not after the template's product.
    EXPECT_TRUE(fs::exists(scratch.path / "Desktop" / "Greeter.app" / "Greeter"));
    EXPECT_FALSE(fs::exists(scratch.path / "Desktop" / "My Application.app"));
    // The window's content is the whole view, whatever frame the display puts around it;
    // the frames count from the bottom of the view.
    const QRect shown = product.frame;
    EXPECT_EQ(shown.size(), QSize(480, 200)) << state();
    const QRect fieldArea(shown.x() + field[0], shown.bottom() + 1 - field[1] - field[3], field[2], field[3]);
    // The field is drawn empty before the button is clicked.
    ASSERT_TRUE(waitUntil([&] { return fieldShows(screenshot("product"), fieldArea) == Field::empty; }, 60000))
        << "the empty text field was not drawn at " << describe(fieldArea) << "\n" << state();
    const std::string refused =
        vorn_test::clickWhenReady(product, QPoint(button[0] + button[2] / 2, shown.height() - button[1] - button[3] / 2),
                                  environment);
    ASSERT_EQ(refused, "") << state();
    EXPECT_TRUE(waitUntil([&] { return fieldShows(screenshot("product_after_click"), fieldArea) == Field::text; }, 60000))
        << "the text field shows no text after the click on the button (see newcomer_" << lastPictureNumber()
        << "_product_after_click.png)\n" << state();
    keep(screenshot("product_after_click"), vorn_test::framedWindow(product.id, environment), "product");

    // The product quits and is run once more: the third results tab is the newest, shown
    // whole and selected.
    const fs::path productProgram = scratch.path / "Desktop" / "Greeter.app" / "Greeter";
    // Ended as a user's logout ends it; killed when it takes longer than a loaded machine may.
    auto endProduct = [&] {
        const pid_t running = processRunning(productProgram);
        if (running == 0) return false;
        ::kill(running, SIGTERM);
        if (waitUntil([&] { return processRunning(productProgram) != running; }, 20000)) return true;
        ::kill(running, SIGKILL);
        return waitUntil([&] { return processRunning(productProgram) != running; }, 20000);
    };
    ASSERT_TRUE(endProduct()) << state();
    keys(project, {"ctrl+r"});
    EXPECT_TRUE(newestTabShown("results_run_again")) << tabs.icons.size() << " results tabs, selected " << tabs.selected;
    EXPECT_EQ(tabs.icons.size(), 1u);
    ASSERT_FALSE(vorn_test::launchedProductWindow("^My Application$", environment, 180000, "^Greeter$").id.isEmpty())
        << "the product did not finish launching again\n" << state();
    ASSERT_TRUE(endProduct()) << state();

    // Vorn quits; it has nothing left to ask.
    keys(project, {"ctrl+q"});
    EXPECT_TRUE(vorn.waitForFinished(60000)) << state();
    EXPECT_EQ(vorn.exitStatus(), QProcess::NormalExit) << state();
    EXPECT_EQ(vorn.exitCode(), 0) << state();

    // Read again, the package holds the window class, the moved button, the field and the
    // button's action with its code.
    auto doc = std::make_shared<Document>();
    ASSERT_TRUE(VornDocCore::loadProject(*doc, package()));
    const ElementPtr windowClass = doc->root()->elementByName("MyNSWindow1");
    ASSERT_TRUE(windowClass);
    EXPECT_EQ(windowClass->type(), "class");
    const ElementPtr mainView = doc->root()->elementByName("MainView");
    ASSERT_TRUE(mainView);
    const std::vector<int> moved = numbersOf(argumentText(mainView->elementByName("pushButton1"), "setFrame"));
    ASSERT_EQ(moved.size(), 4u);
    // Dropped at (330, 150) from the view's top left and moved by (-80, -55): the view is
    // 200 high and its frames count from the bottom.
    EXPECT_NEAR(moved[0], 250, 12);
    EXPECT_NEAR(moved[1], 200 - 95 - moved[3], 12);
    const std::vector<int> placed = numbersOf(argumentText(mainView->elementByName("textField1"), "setFrame"));
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_NEAR(placed[0], 40, 12);
    // Its top a few pixels below the view's top edge, where the held row's corner put it.
    EXPECT_NEAR(placed[1] + placed[3], 200, 4);
    EXPECT_EQ(codeOf(mainView->elementByName("pushButton1")->elementByName("pushButton1_myAction1")), fixedCode);

    // Vorn opens it again, and the user looks around: a double click on the project opens
    // its settings and its classes, one on MainView opens its layout, where the button is
    // picked.
    vorn.start(QString::fromStdString(program.string()), {QString::fromStdString(package().string())});
    ASSERT_TRUE(vorn.waitForStarted(10000));
    const std::string reopened = window("^Greeter$");
    ASSERT_FALSE(reopened.empty()) << state();
    focus(reopened);
    const Rect frameAgain = geometry(reopened);
    const QRect treeAgain = treeOf(frameAgain);
    const QPoint projectAgain = waitForPicture("reopened", picture("VornProject16.png"), treeAgain);
    ASSERT_FALSE(projectAgain.isNull()) << state();
    doubleClick(projectAgain);
    const QPoint viewAgain = waitForPicture("reopened_project", picture("sub_view_16.png"), treeAgain);
    ASSERT_FALSE(viewAgain.isNull()) << state();
    doubleClick(viewAgain);
    const QPoint barAgain = waitForPicture("reopened_class_browser", picture("genericobject_small.png"),
                                           QRect(frameAgain.x + 240, frameAgain.y + 80, 500, 80));
    ASSERT_FALSE(barAgain.isNull()) << state();
    clickAt(barAgain + QPoint(256, 37) + QPoint(moved[0] + moved[2] / 2, 200 - moved[1] - moved[3] / 2));
    ASSERT_TRUE(waitUntil([&] { return windows().find("(pushButton1)") != std::string::npos; }, 10000)) << state();
    screenshot("reopened_looked_around");

    // Closing it asks nothing: with a window manager its close key closes the window and
    // the template browser comes back; on a bare display Quit closes it.
    if (!display->windowManager().isEmpty()) {
        keys(reopened, {"alt+F4"});
        const std::string templates = window("^Templates$");
        ASSERT_FALSE(templates.empty()) << state();
        screenshot("reopened_closed");
        EXPECT_TRUE(windowsNamed("^Greeter", 0).empty()) << state();
        EXPECT_TRUE(windowsNamed("^Vorn$", 0).empty()) << state();
        keys(templates, {"ctrl+q"});
    } else {
        keys(reopened, {"ctrl+q"});
    }
    EXPECT_TRUE(vorn.waitForFinished(60000)) << state();
    EXPECT_EQ(vorn.exitCode(), 0) << state();

    // The third hour. Vorn is started on its own, and File > Open (Ctrl+O) in the template
    // browser brings the project back: the folder typed into the name field, the dialog
    // lists the package as a project, and a double click on it opens it.
    vorn.start(QString::fromStdString(program.string()), {});
    ASSERT_TRUE(vorn.waitForStarted(10000));
    const std::string templatesAgain = window("^Templates$");
    ASSERT_FALSE(templatesAgain.empty()) << state();
    keys(templatesAgain, {"ctrl+o"});
    const std::string openDialog = window("^Open$");
    ASSERT_FALSE(openDialog.empty()) << state();
    keys(openDialog, {"ctrl+a"});
    type(openDialog, QString::fromStdString(package().parent_path().string()));
    keys(openDialog, {"Return"});
    const QRect dialogArea = vorn_test::framedWindow(QString::fromStdString(openDialog), environment);
    const QPoint listed = waitForPicture("open_dialog", picture("VornProject16.png"), dialogArea);
    ASSERT_FALSE(listed.isNull()) << state();
    keep(screenshot("open_dialog"), dialogArea, "open_dialog");
    // A click first: the name field's completion list, when it shows, takes it.
    clickAt(listed);
    QTest::qSleep(500);
    doubleClick(listed);
    const std::string third = window("^Greeter$");
    ASSERT_FALSE(third.empty()) << state();
    EXPECT_TRUE(windowsNamed("^Open$", 0).empty()) << state();
    focus(third);
    const Rect frameThird = geometry(third);
    const QRect treeThird = treeOf(frameThird);

    // A target made with the toolbar's Target item runs at once: the project is picked,
    // Target clicked, the new target chosen in the "Active Target:" popup above the tree,
    // and Run builds and launches the product.
    const QPoint projectThird =
        pressOnTheProject("target_32.png", frameThird, treeThird, "third_hour", "third_project_picked");
    ASSERT_FALSE(projectThird.isNull()) << state();
    // The popup stands above the tree's heading, level with the project's row's icon.
    clickAt(QPoint(projectThird.x() + 140, projectThird.y() - 51));
    QTest::qSleep(500);
    screenshot("target_popup");
    press({"End", "Return"});
    keys(third, {"ctrl+r"});
    ASSERT_FALSE(
        vorn_test::launchedProductWindow("^My Application$", environment, 180000, "^Greeter$").id.isEmpty())
        << "the new target's product did not launch\n" << state();
    screenshot("new_target_run");
    ASSERT_TRUE(endProduct()) << state();

    // The view class is opened and its button picked in the layout; a click on the view's
    // row, still highlighted, picks the view again, and the inspector renames it.
    const QPoint viewThird = waitForPicture("third_tree", picture("sub_view_16.png"), treeThird);
    ASSERT_FALSE(viewThird.isNull()) << state();
    doubleClick(viewThird);
    const QPoint barThird = waitForPicture("third_class_browser", picture("genericobject_small.png"),
                                           QRect(frameThird.x + 240, frameThird.y + 80, 500, 80));
    ASSERT_FALSE(barThird.isNull()) << state();
    clickAt(barThird + QPoint(256, 37) + QPoint(moved[0] + moved[2] / 2, 200 - moved[1] - moved[3] / 2));
    ASSERT_TRUE(waitUntil([&] { return windows().find("(pushButton1)") != std::string::npos; }, 10000)) << state();
    clickAt(viewThird);
    ASSERT_TRUE(waitUntil([&] { return windows().find("(MainView)") != std::string::npos; },
                          10000))
        << state();
    const std::string inspector = window("^Inspector$");
    ASSERT_FALSE(inspector.empty()) << state();
    const QRect inspectorArea = vorn_test::describeWindow(QString::fromStdString(inspector), environment).frame;
    // The Name field: the first row of "Filing Settings", in the right half.
    clickAt(inspectorArea.topLeft() + QPoint(inspectorArea.width() * 3 / 4, 32));
    press({"End", "shift+Home"});
    run("xdotool", {"type", "--clearmodifiers", "--delay", "40", "GreeterView"});
    press({"Return"});
    ASSERT_TRUE(waitUntil([&] { return windows().find("(GreeterView)") != std::string::npos; },
                          10000))
        << state();
    screenshot("renamed");

    // ---- The rename carried through a build, and a delete ----
    // Run after the rename: the window's object names the renamed class, so the product's
    // window shows the view, whose button still sets the field.
    {
        auto readText = [](const fs::path& file) {
            std::ifstream in(file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        keys(third, {"ctrl+r"});
        const vorn_test::ShownWindow renamedProduct =
            vorn_test::launchedProductWindow("^My Application$", environment, 180000, "^Greeter$");
        ASSERT_FALSE(renamedProduct.id.isEmpty()) << "the product did not launch after the rename\n" << state();
        const QRect renamedShown = renamedProduct.frame;
        const QRect renamedField(renamedShown.x() + placed[0], renamedShown.bottom() + 1 - placed[1] - placed[3],
                                 placed[2], placed[3]);
        ASSERT_TRUE(waitUntil([&] { return fieldShows(screenshot("renamed_product"), renamedField) == Field::empty; },
                              60000))
            << "the renamed view's field was not drawn at " << describe(renamedField) << "\n" << state();
        ASSERT_EQ(vorn_test::clickWhenReady(
                      renamedProduct,
                      QPoint(moved[0] + moved[2] / 2, renamedShown.height() - moved[1] - moved[3] / 2), environment),
                  "")
            << state();
        EXPECT_TRUE(waitUntil(
            [&] { return fieldShows(screenshot("renamed_product_after_click"), renamedField) == Field::text; }, 60000))
            << "the renamed view's button did not set the field\n" << state();
        ASSERT_TRUE(endProduct()) << state();
        // The sources on disk declare the renamed class, and the window's object is one.
        const std::string header = readText(package() / "sourcefiles" / "classes.h");
        EXPECT_EQ(header.find("MainView"), std::string::npos) << header;
        EXPECT_TRUE(QRegularExpression("@interface \\w*mainView : \\w*GreeterView\\{")
                        .match(QString::fromStdString(header))
                        .hasMatch())
            << header;

        // The window class the toolbar added in the first hour (the lowest window row of the
        // tree) is opened in its tab, then deleted with the tree's Delete key: the question
        // answered Delete, its tab closes with it.
        const QRect tabStripThird(frameThird.x + 240, frameThird.y + 60, frameThird.width - 240, 80);
        std::vector<QPoint> windowRows = findPictures(screenshot("before_delete"), picture("window_16.png"), treeThird);
        ASSERT_FALSE(windowRows.empty()) << state();
        const QPoint lowest = *std::max_element(windowRows.begin(), windowRows.end(),
                                                [](const QPoint& a, const QPoint& b) { return a.y() < b.y(); });
        doubleClick(lowest);
        ASSERT_TRUE(waitUntil([&] { return windows().find("(MyNSWindow1)") != std::string::npos; }, 10000))
            << state();
        ASSERT_TRUE(waitUntil(
            [&] { return findPictures(screenshot("deleted_class_tab"), picture("window_16.png"), tabStripThird).size() == 1; },
            10000))
            << state();
        clickAt(lowest);
        keys(third, {"Delete"});
        const std::string question = window("^Vorn$");
        ASSERT_FALSE(question.empty()) << state();
        screenshot("delete_question");
        // Cancel is the default: Tab leads to Delete.
        keys(question, {"Tab", "space"});
        ASSERT_TRUE(waitUntil([&] { return windowsNamed("^Vorn$", 0).empty(); }, 10000)) << state();
        EXPECT_TRUE(waitUntil(
            [&] { return findPictures(screenshot("class_deleted"), picture("window_16.png"), tabStripThird).empty(); },
            10000))
            << "the deleted class's tab is still open\n" << state();

        // Saved and run, the product builds without it; the sources hold no such class.
        const fs::path storeThird = package() / "database.db";
        const auto storeBeforeDelete = fs::last_write_time(storeThird);
        keys(third, {"ctrl+s"});
        ASSERT_TRUE(waitUntil(
            [&] {
                std::error_code ec;
                const auto now = fs::last_write_time(storeThird, ec);
                return !ec && now != storeBeforeDelete;
            },
            30000))
            << state();
        // (The package is read once Vorn has quit, below.)
        keys(third, {"ctrl+r"});
        ASSERT_FALSE(
            vorn_test::launchedProductWindow("^My Application$", environment, 180000, "^Greeter$").id.isEmpty())
            << "the product did not launch after the delete\n" << state();
        ASSERT_TRUE(endProduct()) << state();
        EXPECT_EQ(readText(package() / "sourcefiles" / "classes.h").find("MyNSWindow1"),
                  std::string::npos);
    }
    // ---- end of the rename and delete ----

    // ---- A minimise: Window > Minimize (Ctrl+M) takes the project window off the screen
    // and leaves the palettes on it, as they are the application's; a palette minimised by
    // itself comes back with one press of its command. Only a window manager minimises.
    if (!display->windowManager().isEmpty()) {
        keys(third, {"ctrl+shift+l"});
        const std::string inspectorNow = window("^Inspector$");
        const std::string libraryNow = window("^Library ");
        ASSERT_FALSE(inspectorNow.empty() || libraryNow.empty()) << state();
        keys(third, {"ctrl+m"});
        ASSERT_TRUE(waitUntil([&] { return windowsNamed("^Greeter", 0).empty(); }, 10000)) << state();
        screenshot("project_minimised");
        EXPECT_FALSE(windowsNamed("^Inspector$", 0).empty()) << state();
        EXPECT_FALSE(windowsNamed("^Library ", 0).empty()) << state();
        // The project window comes back as a task bar brings it back: activated.
        run("xdotool", {"windowactivate", "--sync", QString::fromStdString(third)});
        ASSERT_FALSE(windowsNamed("^Greeter", 10000).empty()) << state();
        run("xdotool", {"windowminimize", "--sync", QString::fromStdString(inspectorNow)});
        ASSERT_TRUE(waitUntil([&] { return windowsNamed("^Inspector$", 0).empty(); }, 10000)) << state();
        keys(third, {"ctrl+shift+i"});
        EXPECT_FALSE(windowsNamed("^Inspector$", 10000).empty()) << state();
        screenshot("inspector_back");
        // The library's command, pressed in the library, puts it away.
        keys(libraryNow, {"ctrl+shift+l"});
        ASSERT_TRUE(waitUntil([&] { return windowsNamed("^Library ", 0).empty(); }, 10000)) << state();
    }
    // ---- (the minimise ends here)

    keys(third, {"ctrl+s"});
    keys(third, {"ctrl+q"});
    EXPECT_TRUE(vorn.waitForFinished(60000)) << state();
    EXPECT_EQ(vorn.exitCode(), 0) << state();

    // The package holds the renamed class, its method still there, and the new target.
    auto thirdDoc = std::make_shared<Document>();
    ASSERT_TRUE(VornDocCore::loadProject(*thirdDoc, package()));
    EXPECT_FALSE(thirdDoc->root()->elementByName("MainView"));
    ASSERT_TRUE(thirdDoc->root()->elementByName("GreeterView"));
    // The window's object names the class by its new name.
    const ElementPtr contentObject = thirdDoc->root()->elementByName("MainWindow")
                                         ? thirdDoc->root()->elementByName("MainWindow")->elementByName("mainView")
                                         : nullptr;
    ASSERT_TRUE(contentObject);
    EXPECT_EQ(contentObject->superClassBaseNode()->value.toString(), "GreeterView");
    EXPECT_FALSE(thirdDoc->root()->elementByName("MyNSWindow1"));
    EXPECT_TRUE(thirdDoc->root()->elementByName("GreeterView")->elementByName("pushButton1"));
    const ElementPtr target = thirdDoc->root()->elementByName("Target1");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->type(), "target");
    EXPECT_EQ(target->attributeValue("productName").toString(), "Greeter");
}

TEST_F(NewcomerAtTheDisplay, MakesAProjectFromABridgeSupportFile)
{
    namePictures("bridge_support_");
    const fs::path description = fs::path(VORN_SOURCE_DIR) / "tests/document/data/bridgesupport/Sample.bridgesupport";
    ASSERT_TRUE(startVorn());
    const std::string browser = window("^Templates$");
    ASSERT_FALSE(browser.empty()) << state();

    // File > New Project From Bridge Support, the menu's fourth item, chosen with the keys.
    keys(browser, {"alt+f"});
    QTest::qSleep(1000);
    screenshot("file_menu");
    press({"Down", "Down", "Down", "Return"});

    // The package is named without its extension, which Vorn adds.
    const std::string saveDialog = window("^New Project$");
    ASSERT_FALSE(saveDialog.empty()) << state();
    keys(saveDialog, {"ctrl+a"});
    type(saveDialog, QString::fromStdString((scratch.path / "Projects" / "Sample").string()));
    keys(saveDialog, {"Return"});
    const fs::path made = scratch.path / "Projects" / "Sample.vornproject";

    // Then the description to import is chosen.
    const std::string openDialog = window("^Choose a Bridge Support File to Import$");
    ASSERT_FALSE(openDialog.empty()) << state();
    EXPECT_TRUE(fs::exists(made / "database.vbf"));
    keys(openDialog, {"ctrl+a"});
    type(openDialog, QString::fromStdString(description.string()));
    keys(openDialog, {"Return"});

    // The new project's window shows what was imported: the project named after the file,
    // its class and its other entries.
    const std::string project = window("^Sample[^ ]*( \\(.*\\))?$");
    ASSERT_FALSE(project.empty()) << state();
    const Rect frame = geometry(project);
    const QRect tree = treeOf(frame);
    const QPoint root = waitForPicture("bridge_support_imported", picture("VornProject16.png"), tree);
    ASSERT_FALSE(root.isNull()) << state();
    screenshot("bridge_support_imported");

    // The package holds the import.
    auto doc = std::make_shared<Document>();
    ASSERT_TRUE(VornDocCore::loadProject(*doc, made));
    EXPECT_EQ(doc->root()->name(), "Sample");
    ASSERT_TRUE(doc->root()->elementByName("SampleThing"));
    EXPECT_EQ(doc->root()->elementByName("SampleThing")->type(), "class");

    // A second project made so, from the project window, opens as any new project window
    // does: one step right of and below the one before, on the screen and clear of the
    // palettes.
    keys(project, {"ctrl+shift+l"});
    const std::string library = window("^Library ");
    ASSERT_FALSE(library.empty()) << state();
    keys(project, {"alt+f"});
    QTest::qSleep(1000);
    press({"Down", "Down", "Down", "Return"});
    const std::string secondSave = window("^New Project$");
    ASSERT_FALSE(secondSave.empty()) << state();
    keys(secondSave, {"ctrl+a"});
    type(secondSave, QString::fromStdString((scratch.path / "Projects" / "Again").string()));
    keys(secondSave, {"Return"});
    const std::string secondOpen = window("^Choose a Bridge Support File to Import$");
    ASSERT_FALSE(secondOpen.empty()) << state();
    keys(secondOpen, {"ctrl+a"});
    type(secondOpen, QString::fromStdString(description.string()));
    keys(secondOpen, {"Return"});
    const std::string second = window("^Again[^ ]*( \\(.*\\))?$");
    ASSERT_FALSE(second.empty()) << state();
    QTest::qSleep(2000);
    screenshot("bridge_support_second");
    auto framed = [&](const std::string& id) { return vorn_test::framedWindow(QString::fromStdString(id), environment); };
    const std::string inspector = window("^Inspector$");
    ASSERT_FALSE(inspector.empty()) << state();
    const QRect before = framed(project);
    const QRect after = framed(second);
    const QPoint step = after.topLeft() - before.topLeft();
    EXPECT_TRUE(QRect(0, 0, 1400, 1000).contains(after)) << describe(after);
    EXPECT_EQ(step.x(), step.y()) << describe(after) << " after " << describe(before);
    EXPECT_GE(step.y(), std::max(geometry(project).y - before.y(), 15)) << describe(after) << " after " << describe(before);
    for (const std::string& palette : {inspector, library})
        EXPECT_FALSE(after.intersects(framed(palette))) << describe(after) << " under " << describe(framed(palette));

    keys(project, {"ctrl+q"});
    EXPECT_TRUE(vorn.waitForFinished(60000)) << state();
    EXPECT_EQ(vorn.exitCode(), 0) << state();
}

TEST_F(NewcomerAtTheDisplay, TheFirstClickOnTheTriangleOfAReopenedSQLiteProjectOpensIt)
{
    namePictures("triangle_");
    // A project kept in the SQLite store, its project's row left closed: Vorn reads the
    // elements below a row only when the row opens.
    fs::copy(shippedTemplates / "Cocoa Application.vornproject", package(), fs::copy_options::recursive);
    {
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(VornDocCore::loadProject(*doc, package()));
        ASSERT_EQ(doc->projectSaveType, "database");
        ASSERT_FALSE(doc->root()->attributeValue("un.d_eB").toBool());
    }
    const std::string project = openOnDisplay(package(), "^Greeter$");
    ASSERT_FALSE(project.empty()) << state();
    const QRect tree = treeOf(geometry(project));
    const QPoint projectRow = waitForPicture("reopened", picture("VornProject16.png"), tree);
    ASSERT_FALSE(projectRow.isNull()) << state();
    EXPECT_TRUE(findPicture(screenshot("closed"), picture("sub_view_16.png"), tree).isNull());

    // The project is picked, as the first steps do, and one click on the triangle beside
    // its row shows its classes.
    clickAt(projectRow);
    ASSERT_TRUE(waitUntil([&] { return windows().find("(Project)") != std::string::npos; }, 10000))
        << state();
    // The keyboard is elsewhere (the inspector), as after any other window was used.
    if (const std::string inspector = window("^Inspector", 5000); !inspector.empty()) focus(inspector);
    clickAt(projectRow - QPoint(20, 0));
    QPoint viewRow;
    EXPECT_TRUE(waitUntil(
        [&] {
            viewRow = findPicture(screenshot("one_click"), picture("sub_view_16.png"), tree);
            return !viewRow.isNull();
        },
        10000))
        << "the project's row did not open at the first click (see triangle_" << lastPictureNumber()
        << "_one_click.png)\n" << state();
    keys(project, {"ctrl+q"});
    EXPECT_TRUE(vorn.waitForFinished(60000)) << state();
}

namespace {

// How many processes run the program file now; a product whose file a later build replaced
// counts too (its link names the file it was started from).
int productsRunning(const fs::path& file)
{
    int running = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::error_code linkError;
        const std::string executable = fs::read_symlink(entry.path() / "exe", linkError).string();
        if (!linkError && executable.starts_with(file.string())) ++running;
    }
    return running;
}

// Whether the process has ended: it is gone, or a zombie its parent has not reaped yet.
bool ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t name = line.rfind(')');
    return name == std::string::npos || line.compare(name + 2, 1, "Z") == 0;
}

// Where a picture of the window shows the same as another, ignoring a few pixels that
// differ (a blinking caret): the share of pixels that differ.
double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) return 1.0;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
    return double(differing) / (double(a.width()) * a.height());
}

// The project of the sixth hour: a copy of "Cocoa Application" holding the classes Shape
// (draw, area) and Circle (draw) too, its product named "Shapes", whose code at launch
// shows a window of the class the toolbar's "Add NSWindow" makes first, titled "Second".
// Lines given are run after the title is set, before the window is shown.
fs::path shapesProject(const fs::path& folder, const std::string& beforeShown = "")
{
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(VornDocCore::loadProject(*doc, shippedTemplates / "Cocoa Application.vornproject"));
    const ElementPtr root = doc->root();
    if (!root) return {};
    root->setAttributeValuePrimitive("un.d_eB", vorn::Variant(true));
    made_elements::addShapes(*doc, root);
    for (int i = 0; i < root->childElementCount(); ++i)
        if (vorn::equalsIgnoreCase(root->childElement(i)->type(), "target"))
            root->childElement(i)->setAttributeValuePrimitive("productName", vorn::Variant("Shapes"));
    const ElementPtr setDelegate = root->elementByName("setDelegate");
    const ElementPtr code = setDelegate ? setDelegate->elementByName("code") : nullptr;
    EXPECT_TRUE(code);
    if (code)
        code->value()->changeValueTo(vorn::Variant(code->value()->data().toString() +
                                                   "\rDim w As MyNSWindow1\rw = new MyNSWindow1\r"
                                                   "w.setTitle(\"Second\")\r" + beforeShown +
                                                   "w.makeKeyAndOrderFront(nil)"));
    const fs::path package = folder / "Shapes.vornproject";
    fs::create_directories(package);
    doc->file = package;
    doc->projectSaveType = "xml";
    EXPECT_TRUE(VornDocCore::saveProject(*doc));
    return package;
}

// The names of a class's members in the package as saved, in order.
std::string savedMembers(const fs::path& package, const std::string& cls)
{
    auto doc = std::make_shared<Document>();
    if (!VornDocCore::loadProject(*doc, package) || !doc->root()) return "(unreadable)";
    const ElementPtr c = doc->root()->elementByName(cls);
    if (!c) return "(no " + cls + ")";
    std::string names;
    for (int i = 0; i < c->childElementCount(); ++i) names += (i ? " " : "") + c->childElement(i)->name();
    return names;
}

// The project of the two class tabs: a copy of "Cocoa Application" holding the classes
// FrontView and Panel, each with a method of one name, pushButton1_myAction1.
fs::path twinsProject(const fs::path& folder)
{
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(VornDocCore::loadProject(*doc, shippedTemplates / "Cocoa Application.vornproject"));
    const ElementPtr root = doc->root();
    if (!root) return {};
    root->setAttributeValuePrimitive("un.d_eB", vorn::Variant(true));
    for (const char* name : {"FrontView", "Panel"})
        made_elements::addElement(*doc, made_elements::addElement(*doc, root, "class", name), "method",
                                  "pushButton1_myAction1");
    const fs::path package = folder / "Twins.vornproject";
    fs::create_directories(package);
    doc->file = package;
    doc->projectSaveType = "xml";
    EXPECT_TRUE(VornDocCore::saveProject(*doc));
    return package;
}

}  // namespace

// The fifth hour: a project is run twice and only the second product is left running; a
// project made with File > New Project gets a class and a target and runs; a third project
// window opens offset from the other two, every window and both palettes wholly on the
// screen, frame and all; the project window maximised and restored with its settings tab
// shown looks as it did before.
TEST_F(NewcomerAtTheDisplay, RunsOneProductAtATimeMakesANewProjectThatRunsAndKeepsWindowsOnTheScreen)
{
    namePictures("fifth_hour_");
    fs::copy(shippedTemplates / "Cocoa Application.vornproject", package(), fs::copy_options::recursive);
    ASSERT_TRUE(startVorn(package()));
    const std::string project = window("^Greeter$");
    ASSERT_FALSE(project.empty()) << state();

    // ---- Two Runs of one project: the first product ends when the second Run starts.
    // A package copied by hand keeps the template's product name.
    const fs::path greeter = scratch.path / "Desktop" / "My Application.app" / "My Application";
    keys(project, {"ctrl+r"});
    const vorn_test::ShownWindow firstProduct =
        vorn_test::launchedProductWindow("^My Application$", environment, 180000);
    ASSERT_FALSE(firstProduct.id.isEmpty()) << state();
    ASSERT_EQ(productsRunning(greeter), 1);
    const pid_t first = processRunning(greeter);
    // The product takes the keyboard about a second after its window shows, as a program
    // does when it starts (a key pressed before then may reach it, not Vorn): the user sees
    // it come up in front, then goes back to the project window and runs again.
    EXPECT_TRUE(waitUntil([&] { return focused() == firstProduct.id.toStdString(); }, 10000))
        << "the product's window did not come to the front\n" << state();
    ASSERT_TRUE(keysWhenFocused(project, {"ctrl+r"})) << "the keyboard is with window " << focused() << "\n" << state();
    // Told by its process id: the next product may start before a look at the processes
    // finds none running.
    EXPECT_TRUE(waitUntil([&] { return ended(first); }, 30000)) << state();
    ASSERT_TRUE(waitUntil([&] { return productsRunning(greeter) == 1 && processRunning(greeter) != first; }, 180000))
        << state();
    ASSERT_FALSE(vorn_test::launchedProductWindow("^My Application$", environment, 180000).id.isEmpty()) << state();
    QTest::qSleep(1000);
    EXPECT_EQ(productsRunning(greeter), 1) << state();
    int productWindows = 0;
    for (const vorn_test::ShownWindow& shown : vorn_test::windowsTitled("^My Application$", environment))
        if (shown.takesInput) ++productWindows;
    EXPECT_EQ(productWindows, 1) << state();
    screenshot("second_run");

    // ---- File > New Project: a class and a target, and it runs.
    keys(project, {"ctrl+n"});
    const std::string saveDialog = window("^New Project$");
    ASSERT_FALSE(saveDialog.empty()) << state();
    keys(saveDialog, {"ctrl+a"});
    type(saveDialog, QString::fromStdString((scratch.path / "Projects" / "Fresh").string()));
    keys(saveDialog, {"Return"});
    const std::string fresh = window("^Fresh( |$)");
    ASSERT_FALSE(fresh.empty()) << state();
    focus(fresh);
    const Rect freshFrame = geometry(fresh);
    const QRect freshTree = treeOf(freshFrame);
    const QRect freshToolbar(freshFrame.x, freshFrame.y, freshFrame.width, 100);
    const QPoint freshRoot = waitForPicture("fresh_project", picture("VornProject16.png"), freshTree);
    ASSERT_FALSE(freshRoot.isNull()) << state();
    clickAt(freshRoot);
    const QPoint addClass = waitForPicture("fresh_project_picked", picture("blue_box.png"), freshToolbar);
    ASSERT_FALSE(addClass.isNull()) << state();
    clickAt(addClass);
    clickAt(freshRoot);
    const QPoint addTarget = waitForPicture("fresh_class_added", picture("target_32.png"), freshToolbar);
    ASSERT_FALSE(addTarget.isNull()) << state();
    clickAt(addTarget);
    clickAt(QPoint(freshRoot.x() + 140, freshRoot.y() - 51));
    QTest::qSleep(500);
    press({"End", "Return"});
    keys(fresh, {"ctrl+r"});
    const fs::path freshProduct = scratch.path / "Desktop" / "Fresh.app" / "Fresh";
    EXPECT_TRUE(waitUntil([&] { return productsRunning(freshProduct) == 1; }, 180000))
        << "the new project's product did not run\n" << state();
    screenshot("fresh_run");

    // ---- A third project window, handed over by another Vorn, opens offset from the
    // other two: each window one step right of and below the one before, whose title bar
    // stays in sight; every window and both palettes stand wholly on the screen.
    const fs::path third = scratch.path / "Projects" / "Third.vornproject";
    fs::copy(shippedTemplates / "Cocoa Application.vornproject", third, fs::copy_options::recursive);
    {
        QProcess another;
        another.setProcessEnvironment(environment);
        another.start(QString::fromStdString(program.string()), {QString::fromStdString(third.string())});
        ASSERT_TRUE(another.waitForFinished(60000));
    }
    const std::string thirdWindow = window("^Third$");
    ASSERT_FALSE(thirdWindow.empty()) << state();
    keys(thirdWindow, {"ctrl+shift+l"});
    const std::string library = window("^Library ");
    const std::string inspector = window("^Inspector$");
    ASSERT_FALSE(library.empty() || inspector.empty()) << state();
    QTest::qSleep(2000);
    screenshot("three_windows");
    const QRect screenArea(0, 0, 1400, 1000);
    auto framed = [&](const std::string& id) { return vorn_test::framedWindow(QString::fromStdString(id), environment); };
    const std::vector<std::string> projects = {project, fresh, thirdWindow};
    for (std::size_t i = 0; i < projects.size(); ++i) {
        SCOPED_TRACE("project window " + std::to_string(i + 1));
        EXPECT_TRUE(screenArea.contains(framed(projects[i]))) << describe(framed(projects[i])) << "\n" << state();
        if (i == 0) continue;
        const QRect before = framed(projects[i - 1]);
        const QPoint step = framed(projects[i]).topLeft() - before.topLeft();
        const int titleBar = geometry(projects[i - 1]).y - before.y();
        EXPECT_EQ(step.x(), step.y()) << describe(framed(projects[i])) << " after " << describe(before);
        EXPECT_GE(step.y(), std::max(titleBar, 15)) << describe(framed(projects[i])) << " after " << describe(before);
    }
    for (const std::string& palette : {library, inspector})
        EXPECT_TRUE(screenArea.contains(framed(palette))) << describe(framed(palette)) << "\n" << state();
    keys(thirdWindow, {"ctrl+shift+l"});

    // ---- The settings tab through a maximise and a restore (a double click on the title
    // bar, which only a window manager draws): it looks as it did before.
    if (!display->windowManager().isEmpty()) {
        focus(project);
        const Rect frame = geometry(project);
        const QPoint root = waitForPicture("settings_project", picture("VornProject16.png"), treeOf(frame));
        ASSERT_FALSE(root.isNull()) << state();
        doubleClick(root);
        // The settings tab is the first of the two the project opens.
        const QRect strip(frame.x + 240, frame.y + 60, frame.width - 240, 80);
        std::vector<QPoint> tabs;
        ASSERT_TRUE(waitUntil([&] { return (tabs = findPictures(screenshot("settings_tabs"), picture("VornProject16.png"), strip)).size() >= 2; }, 20000))
            << state();
        clickAt(tabs.front());
        QTest::qSleep(1000);
        const QRect inside(frame.x, frame.y, frame.width, frame.height);
        const QImage before = screenshot("settings_before").copy(inside);
        const int titleX = framed(project).center().x();
        ASSERT_TRUE(toggleMaximised(project, titleX)) << "the project window was not maximised\n" << state();
        ASSERT_TRUE(waitUntil([&] { return geometry(project).width > frame.width; }, 10000))
            << describe(framed(project)) << "\n" << state();
        QTest::qSleep(1000);
        keep(screenshot("settings_maximised"), screenArea, "settings_maximised");
        ASSERT_TRUE(toggleMaximised(project, titleX)) << "the project window was not restored\n" << state();
        auto shown = [&] {
            const Rect now = geometry(project);
            return QRect(now.x, now.y, now.width, now.height);
        };
        waitUntil([&] { return shown() == inside; }, 10000);
        QTest::qSleep(1000);
        EXPECT_EQ(shown(), inside) << run("xprop", {"-id", QString::fromStdString(project), "WM_NORMAL_HINTS", "_NET_WM_STATE"})
                                   << state();
        const QImage after = screenshot("settings_restored").copy(inside);
        EXPECT_LT(differingShare(before, after), 0.01)
            << "the settings tab looks otherwise after the restore (see fifth_hour_" << lastPictureNumber()
            << "_settings_restored.png)";
    }

    for (const fs::path& product : {greeter, freshProduct})
        if (const pid_t running = processRunning(product)) ::kill(running, SIGTERM);
    // The new project's class and target are saved; Vorn then quits without a question.
    keys(fresh, {"ctrl+s"});
    QTest::qSleep(1000);
    keys(project, {"ctrl+q"});
    EXPECT_TRUE(vorn.waitForFinished(60000)) << state();
    auto saved = std::make_shared<Document>();
    ASSERT_TRUE(VornDocCore::loadProject(*saved, scratch.path / "Projects" / "Fresh.vornproject"));
    EXPECT_TRUE(saved->root()->elementByName("Class1"));
    EXPECT_TRUE(saved->root()->elementByName("Target1"));
}

// The sixth hour: a method dragged from one class's member list onto a class that has one
// of its name is named as Paste names it, and one Undo takes the move back; a method cut
// and pasted beside one of its name, then both undone, has its name back; a window class
// made with the toolbar's "Add NSWindow" is shown by the product at the size the designer
// gives it, on the screen.
TEST_F(NewcomerAtTheDisplay, MovesMembersKeepingEveryNameAndShowsAWindowClassMadeWithTheToolbar)
{
    namePictures("sixth_hour_");
    const fs::path shapes = shapesProject(scratch.path / "Projects");
    ASSERT_EQ(savedMembers(shapes, "Shape"), "draw area");
    ASSERT_EQ(savedMembers(shapes, "Circle"), "draw");
    const std::string project = openOnDisplay(shapes, "^Shapes$");
    ASSERT_FALSE(project.empty()) << state();
    const Rect frame = geometry(project);
    const QRect tree = treeOf(frame);
    // The window's title names the element picked last: a click on each row of the
    // classes that are neither views nor windows tells which is Shape and which Circle.
    auto picked = [&](const std::string& name) { return titleNames(project, name); };
    std::vector<QPoint> classes;
    ASSERT_TRUE(waitUntil([&] { return (classes = findPictures(screenshot("opened"), picture("blue_box_small.png"), tree)).size() == 3; }, 30000))
        << classes.size() << " rows\n" << state();
    QPoint shapeRow, circleRow;
    for (const QPoint& row : classes) {
        clickAt(row);
        if (picked("Shape")) shapeRow = row;
        else if (picked("Circle")) circleRow = row;
    }
    ASSERT_FALSE(shapeRow.isNull() || circleRow.isNull()) << state();

    // ---- draw dragged from Shape's member list onto Circle, which has a draw: it lands
    // there as draw1, and one Undo takes the whole move back.
    doubleClick(shapeRow);
    const QPoint bar = waitForPicture("shape_browser", picture("genericobject_small.png"),
                                      QRect(frame.x + 240, frame.y + 80, 500, 80));
    ASSERT_FALSE(bar.isNull()) << state();
    // The member list's rows, one below the other under the bar: its fifth folder,
    // "Methods", opened by its triangle, shows draw first.
    const int rowHeight = 22;
    const QPoint methodsRow = bar + QPoint(20, 20 + 4 * rowHeight);
    clickAt(methodsRow - QPoint(34, 0));
    const QPoint drawRow = methodsRow + QPoint(20, rowHeight);
    clickAt(drawRow);
    ASSERT_TRUE(picked("draw")) << "the member list's rows are not where they were looked for\n" << state();
    screenshot("draw_picked");
    const fs::path store = shapes / "database.xml";
    // Saved with the keys, and read once the save has put a new store in place.
    auto save = [&](const std::string& step) {
        std::error_code ec;
        const auto before = fs::last_write_time(store, ec);
        keys(project, {"ctrl+s"});
        const bool saved = waitUntil([&] { return fs::last_write_time(store, ec) != before && !ec; }, 30000);
        screenshot(step);
        return saved;
    };
    drag(drawRow, circleRow);
    ASSERT_TRUE(save("dropped")) << state();
    EXPECT_EQ(savedMembers(shapes, "Circle"), "draw draw1");
    EXPECT_EQ(savedMembers(shapes, "Shape"), "area");
    keys(project, {"ctrl+z"});
    ASSERT_TRUE(save("drop_undone")) << state();
    EXPECT_EQ(savedMembers(shapes, "Circle"), "draw");
    EXPECT_EQ(savedMembers(shapes, "Shape"), "draw area");

    // ---- draw cut from Shape's member list and pasted onto Circle in the tree, then both
    // undone: it is back in Shape under its own name. The drop showed Circle's page with
    // the dropped member: Shape's page is brought back first.
    doubleClick(shapeRow);
    clickAt(drawRow);
    ASSERT_TRUE(picked("draw")) << state();
    press({"ctrl+x"});
    clickAt(circleRow);
    ASSERT_TRUE(picked("Circle")) << state();
    press({"ctrl+v"});
    EXPECT_TRUE(picked("draw1")) << state();
    ASSERT_TRUE(save("pasted")) << state();
    EXPECT_EQ(savedMembers(shapes, "Circle"), "draw draw1");
    EXPECT_EQ(savedMembers(shapes, "Shape"), "area");
    keys(project, {"ctrl+z", "ctrl+z"});
    ASSERT_TRUE(save("cut_and_paste_undone")) << state();
    EXPECT_EQ(savedMembers(shapes, "Circle"), "draw");
    EXPECT_EQ(savedMembers(shapes, "Shape"), "draw area");

    // ---- "Add NSWindow" with the project's row picked makes MyNSWindow1, which the code
    // run at launch shows: the product's window has the content size the class was given,
    // on the screen. The product's icon is titled with its name.
    ASSERT_FALSE(pressOnTheProject("window_32.png", frame, tree, "before_window_class", "project_picked").isNull())
        << state();
    ASSERT_TRUE(save("window_class_added")) << state();
    std::vector<int> size;
    {
        auto saved = std::make_shared<Document>();
        ASSERT_TRUE(VornDocCore::loadProject(*saved, shapes));
        const ElementPtr windowClass = saved->root()->elementByName("MyNSWindow1");
        ASSERT_TRUE(windowClass) << state();
        size = numbersOf(argumentText(windowClass, "setContentSize"));
    }
    ASSERT_EQ(size.size(), 2u);
    keys(project, {"ctrl+r"});
    const vorn_test::ShownWindow second =
        vorn_test::launchedProductWindow("^Second$", environment, 180000, "^Shapes$");
    ASSERT_FALSE(second.id.isEmpty()) << state();
    EXPECT_EQ(second.frame.size(), QSize(size[0], size[1])) << describe(second.frame);
    EXPECT_TRUE(QRect(0, 0, 1400, 1000).contains(vorn_test::framedWindow(second.id, environment)))
        << describe(vorn_test::framedWindow(second.id, environment));
    QTest::qSleep(1000);
    screenshot("window_class_shown");

    const fs::path product = scratch.path / "Desktop" / "Shapes.app" / "Shapes";
    if (const pid_t running = processRunning(product)) ::kill(running, SIGTERM);
    keys(project, {"ctrl+q"});
    EXPECT_TRUE(vorn.waitForFinished(60000)) << state();
}

// Two class tabs whose members share a name: the tab brought to the front decides what the
// inspector edits. FrontView's and Panel's pushButton1_myAction1 are picked in turn, then
// FrontView's tab is clicked: a name typed into the inspector renames FrontView's member,
// and Panel's keeps its name.
TEST_F(NewcomerAtTheDisplay, SwitchesBetweenTwoClassTabsAndTheInspectorRenamesTheMemberOfTheTabInFront)
{
    namePictures("twin_tabs_");
    const fs::path twins = twinsProject(scratch.path / "Projects");
    ASSERT_EQ(savedMembers(twins, "FrontView"), "pushButton1_myAction1");
    const std::string project = openOnDisplay(twins, "^Twins$");
    ASSERT_FALSE(project.empty()) << state();
    const Rect frame = geometry(project);
    const QRect tree = treeOf(frame);
    auto picked = [&](const std::string& name) { return titleNames(project, name); };
    std::vector<QPoint> classes;
    ASSERT_TRUE(waitUntil([&] { return (classes = findPictures(screenshot("opened"), picture("blue_box_small.png"), tree)).size() == 3; }, 30000))
        << classes.size() << " rows\n" << state();
    QPoint frontRow, panelRow;
    for (const QPoint& row : classes) {
        clickAt(row);
        if (picked("FrontView")) frontRow = row;
        else if (picked("Panel")) panelRow = row;
    }
    ASSERT_FALSE(frontRow.isNull() || panelRow.isNull()) << state();

    // Each class opened and its member picked: the fifth folder of the member list,
    // "Methods", opened by its triangle, shows the member first.
    const int rowHeight = 22;
    QPoint bar;
    auto openAndPick = [&](const QPoint& classRow, const std::string& step) {
        doubleClick(classRow);
        bar = waitForPicture(step, picture("genericobject_small.png"), QRect(frame.x + 240, frame.y + 80, 500, 80));
        if (bar.isNull()) return false;
        const QPoint methodsRow = bar + QPoint(20, 20 + 4 * rowHeight);
        clickAt(methodsRow - QPoint(34, 0));
        clickAt(methodsRow + QPoint(20, rowHeight));
        return picked("pushButton1_myAction1");
    };
    ASSERT_TRUE(openAndPick(frontRow, "front_opened")) << state();
    ASSERT_TRUE(openAndPick(panelRow, "panel_opened")) << state();

    // FrontView's tab, the first of the two in the strip above the add-member bar.
    const std::vector<QPoint> tabs =
        findPictures(screenshot("two_tabs"), picture("blue_box_small.png"), QRect(frame.x + 250, bar.y() - 40, 900, 30));
    ASSERT_EQ(tabs.size(), 2u) << state();
    clickAt(tabs.front() + QPoint(30, 0));
    screenshot("front_tab_clicked");

    const std::string inspector = window("^Inspector$");
    ASSERT_FALSE(inspector.empty()) << state();
    const QRect inspectorArea = vorn_test::describeWindow(QString::fromStdString(inspector), environment).frame;
    // The Name field: the first row of the inspector, in the right half.
    clickAt(inspectorArea.topLeft() + QPoint(inspectorArea.width() * 3 / 4, 32));
    press({"End", "shift+Home"});
    run("xdotool", {"type", "--clearmodifiers", "--delay", "40", "frontAction"});
    press({"Return"});
    ASSERT_TRUE(picked("frontAction")) << state();
    screenshot("renamed");

    const fs::path store = twins / "database.xml";
    std::error_code ec;
    const auto before = fs::last_write_time(store, ec);
    keys(project, {"ctrl+s"});
    ASSERT_TRUE(waitUntil([&] { return fs::last_write_time(store, ec) != before && !ec; }, 30000)) << state();
    EXPECT_EQ(savedMembers(twins, "FrontView"), "frontAction");
    EXPECT_EQ(savedMembers(twins, "Panel"), "pushButton1_myAction1");
    keys(project, {"ctrl+q"});
    EXPECT_TRUE(vorn.waitForFinished(60000)) << state();
}
// The seventh hour: the wheel turned over the target's Platform popup, which does not have
// the keyboard, scrolls the settings page and leaves the platform as it was, the title
// without its unsaved mark; a click on the same popup and a key then do change it.
TEST_F(NewcomerAtTheDisplay, TheWheelOverThePlatformPopupScrollsTheSettingsPageAndChangesNothing)
{
    namePictures("wheel_");
    fs::copy(shippedTemplates / "Cocoa Application.vornproject", package(), fs::copy_options::recursive);
    ASSERT_TRUE(startVorn(package()));
    const std::string project = window("^Greeter$");
    ASSERT_FALSE(project.empty()) << state();
    // A window small enough for the settings page to scroll.
    run("xdotool", {"windowsize", "--sync", QString::fromStdString(project), "640", "420"});
    ASSERT_TRUE(waitUntil([&] { return geometry(project).width == 640 && geometry(project).height == 420; }, 10000))
        << describe(vorn_test::framedWindow(QString::fromStdString(project), environment)) << "\n" << state();
    focus(project);
    const Rect frame = geometry(project);
    auto title = [&] { return run("xdotool", {"getwindowname", QString::fromStdString(project)}); };

    // The project's row opened by its triangle shows the target's row, which opens its
    // settings page.
    const QPoint projectRow = waitForPicture("opened", picture("VornProject16.png"), treeOf(frame));
    ASSERT_FALSE(projectRow.isNull()) << state();
    clickAt(projectRow - QPoint(20, 0));
    const QPoint targetRow = waitForPicture("project_expanded", picture("Xcode-GenericTarget.png"), treeOf(frame));
    ASSERT_FALSE(targetRow.isNull()) << state();
    doubleClick(targetRow);
    QTest::qSleep(1500);
    const std::string unchanged = title();
    ASSERT_EQ(unchanged.find('*'), std::string::npos) << unchanged;

    // The Platform popup: the page's second row, right of its label. The page is looked at
    // with the pointer over it, as it shows the popup under the pointer.
    const QPoint popup(frame.x + 500, frame.y + 162);
    run("xdotool", {"mousemove", "--sync", QString::number(popup.x()), QString::number(popup.y())});
    QTest::qSleep(500);
    const QRect page(frame.x + 260, frame.y + 100, frame.width - 260, frame.height - 100);
    const QImage top = screenshot("settings_page").copy(page);
    run("xdotool", {"click", "--repeat", "3", "--delay", "150", "5"});
    QTest::qSleep(1000);
    const QImage scrolled = screenshot("wheeled_down").copy(page);
    EXPECT_GT(differingShare(top, scrolled), 0.05) << "the page did not scroll";
    EXPECT_EQ(title(), unchanged) << "the wheel changed the project";
    // Turned back over the same place, the page is at its top again, as it was.
    run("xdotool", {"click", "--repeat", "3", "--delay", "150", "4"});
    QTest::qSleep(1000);
    EXPECT_LT(differingShare(top, screenshot("wheeled_up").copy(page)), 0.01) << "the page is not back at its top";
    EXPECT_EQ(title(), unchanged) << "the wheel changed the project";

    // The place was the popup: clicked, it opens its list, and the next platform taken
    // with the keys marks the project changed.
    clickAt(popup);
    QTest::qSleep(800);
    press({"Down", "Return"});
    EXPECT_TRUE(waitUntil([&] { return title().find('*') != std::string::npos; }, 5000))
        << "the place the wheel was turned over is not the Platform popup\n" << title();
    screenshot("platform_picked");
    keys(project, {"ctrl+z"});
    EXPECT_TRUE(waitUntil([&] { return title() == unchanged; }, 5000)) << title();

    // Nothing to save: Vorn quits without a question, the package as it was.
    keys(project, {"ctrl+q"});
    EXPECT_TRUE(vorn.waitForFinished(60000)) << state();
}
// A button dropped into the view's design, picked there and taken out with the toolbar's
// Remove is drawn no more: where it stood the design shows what it showed before the drop,
// and a click there picks something else. Saved, the project holds no button.
TEST_F(NewcomerAtTheDisplay, AnObjectRemovedWithTheToolbarIsGoneFromTheDesigner)
{
    namePictures("removed_");
    fs::copy(shippedTemplates / "Cocoa Application.vornproject", package(), fs::copy_options::recursive);
    const std::string project = openOnDisplay(package(), "^Greeter$");
    ASSERT_FALSE(project.empty()) << state();
    const Rect frame = geometry(project);
    const QRect tree = treeOf(frame);
    auto title = [&] { return run("xdotool", {"getwindowname", QString::fromStdString(project)}); };

    // The view class opened on its layout, as in the first hour.
    const QPoint projectRow = waitForPicture("opened", picture("VornProject16.png"), tree);
    ASSERT_FALSE(projectRow.isNull()) << state();
    clickAt(projectRow - QPoint(20, 0));
    const QPoint viewRow = waitForPicture("project_expanded", picture("sub_view_16.png"), tree);
    ASSERT_FALSE(viewRow.isNull()) << state();
    doubleClick(viewRow);
    const QPoint bar = waitForPicture("class_browser", picture("genericobject_small.png"),
                                      QRect(frame.x + 240, frame.y + 80, 500, 80));
    ASSERT_FALSE(bar.isNull()) << state();
    const QPoint view = bar + QPoint(256, 37);  // the designed view's top left corner

    keys(project, {"ctrl+shift+l"});
    const std::string library = window("^Library ");
    ASSERT_FALSE(library.empty()) << state();
    const Rect libraryFrame = geometry(library);
    const QPoint pushButtonRow =
        waitForPicture("library", QString::fromStdString((paletteFolder / "pushButton.png").string()),
                       QRect(libraryFrame.x, libraryFrame.y, libraryFrame.width, libraryFrame.height));
    ASSERT_FALSE(pushButtonRow.isNull()) << state();

    // Where the button is dropped, before and after the drop.
    const QPoint drop = view + QPoint(330, 150);
    const QRect place(drop.x() - 60, drop.y() - 30, 220, 90);
    const QImage empty = screenshot("before_drop").copy(place);
    drag(pushButtonRow, drop);
    QTest::qSleep(500);
    const QImage dropped = screenshot("dropped").copy(place);
    ASSERT_GT(differingShare(empty, dropped), 0.05) << "no button drawn where it was dropped\n" << state();
    clickAt(drop + QPoint(12, 10));
    ASSERT_TRUE(waitUntil([&] { return title().find("(pushButton1)") != std::string::npos; }, 5000)) << title();

    // The toolbar's Remove, its question answered Delete (Cancel is the default).
    const QPoint remove = waitForPicture("button_picked", picture("delete_32.png"), QRect(frame.x, frame.y, frame.width, 100));
    ASSERT_FALSE(remove.isNull()) << state();
    clickAt(remove);
    const std::string question = window("^Vorn$");
    ASSERT_FALSE(question.empty()) << state();
    screenshot("remove_question");
    keys(question, {"Tab", "space"});
    ASSERT_TRUE(waitUntil([&] { return title().find("(pushButton1)") == std::string::npos; }, 5000)) << title();
    QTest::qSleep(1000);
    const QImage removed = screenshot("removed").copy(place);
    EXPECT_LT(differingShare(empty, removed), 0.02)
        << "the removed button is still drawn (see removed_" << lastPictureNumber() << "_removed.png)";
    // A click where it stood does not pick it again.
    clickAt(drop + QPoint(12, 10));
    QTest::qSleep(800);
    EXPECT_EQ(title().find("(pushButton1)"), std::string::npos) << title();
    screenshot("clicked_where_it_stood");

    const fs::path store = package() / "database.db";
    std::error_code ec;
    const auto before = fs::last_write_time(store, ec);
    keys(project, {"ctrl+s"});
    ASSERT_TRUE(waitUntil([&] { return fs::last_write_time(store, ec) != before && !ec; }, 30000)) << state();
    keys(project, {"ctrl+q"});
    EXPECT_TRUE(vorn.waitForFinished(60000)) << state();
    auto saved = std::make_shared<Document>();
    ASSERT_TRUE(VornDocCore::loadProject(*saved, package()));
    EXPECT_FALSE(saved->root()->elementByName("pushButton1"));
}
// The README's first project with the keyboard alone: every step is a key pressed through
// the X server, and each is judged by what a user sees (the windows, their titles) and by
// the project the save wrote, never by asking which control has the keyboard.
TEST_F(NewcomerAtTheDisplay, DoesTheReadmesFirstProjectWithTheKeyboardAlone)
{
    namePictures("keyboard_");
    ASSERT_TRUE(startVorn());

    // 1. The template browser: the arrows pick "Cocoa Application", Tab leads to Create and
    // Space presses it; the package's path is typed into the save dialog.
    const std::string browser = window("^Templates$");
    ASSERT_FALSE(browser.empty()) << state();
    const QStringList choose = keysThatCreateACocoaApplication();
    ASSERT_FALSE(choose.isEmpty());
    ASSERT_TRUE(keysWhenFocused(browser, choose)) << state();
    const std::string saveDialog = window("^New Project$");
    ASSERT_FALSE(saveDialog.empty()) << state();
    ASSERT_TRUE(keysWhenFocused(saveDialog, {"ctrl+a"})) << state();
    type(saveDialog, QString::fromStdString(package().string()));
    press({"Return"});
    const std::string project = window("^Greeter$");
    ASSERT_FALSE(project.empty()) << state();
    auto title = [&] { return run("xdotool", {"getwindowname", QString::fromStdString(project)}); };
    screenshot("project_window");

    // 2. Tab walks the toolbar's commands and the target popup to the element tree, whose
    // first row is the project: Right opens it, Down reaches MainView, each pick named by
    // the title.
    ASSERT_TRUE(keysWhenFocused(project, {"Tab", "Tab", "Right", "Down", "Down"})) << state();
    ASSERT_TRUE(titleNames(project, "MainView")) << title();
    // 3. Return opens its class browser; the library comes with Ctrl+Shift+L, and Return on
    // its push button adds one to the class in front, picked.
    press({"Return"});
    screenshot("class_browser");
    press({"ctrl+shift+l"});
    const std::string library = window("^Library ");
    ASSERT_FALSE(library.empty()) << state();
    screenshot("library");
    // The push button is the library's first row.
    press({"Home", "Return"});
    ASSERT_TRUE(titleNames(project, "pushButton1")) << title() << "\n" << state();
    screenshot("button_added");

    // 4. Tab reaches "Action" in the bar above the member list; Space gives the button its
    // action, picked; Tab goes on to its code, where the typing lands: a line that retitles
    // the button.
    press({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"});
    ASSERT_TRUE(titleNames(project, "pushButton1_myAction1")) << title() << "\n" << state();
    press({"Tab", "Tab", "Tab"});
    run("xdotool", {"type", "--clearmodifiers", "--delay", "40", "pushButton1.setTitle(\"Pressed\")"});
    screenshot("action_code");

    // 5. Ctrl+S saves: the title loses its star and the package holds the action's code.
    press({"ctrl+s"});
    ASSERT_TRUE(waitUntil([&] { return title().find('*') == std::string::npos; }, 30000)) << title();
    {
        auto saved = std::make_shared<Document>();
        ASSERT_TRUE(VornDocCore::loadProject(*saved, package()));
        const ElementPtr view = saved->root()->elementByName("MainView");
        const ElementPtr button = view ? view->elementByName("pushButton1") : nullptr;
        ASSERT_TRUE(button) << "no pushButton1 in the saved MainView";
        EXPECT_NE(codeOf(button->elementByName("pushButton1_myAction1")).find("pushButton1.setTitle(\"Pressed\")"), std::string::npos)
            << codeOf(button->elementByName("pushButton1_myAction1"));
    }
    // Ctrl+R builds and launches the product, whose window comes.
    press({"ctrl+r"});
    const vorn_test::ShownWindow product =
        vorn_test::launchedProductWindow("^My Application$", environment, 180000, "^Greeter$");
    ASSERT_FALSE(product.id.isEmpty()) << "the product did not finish launching\n" << state();
    screenshot("product");
    keys(project, {"ctrl+q"});
    EXPECT_TRUE(vorn.waitForFinished(60000)) << state();
}
// A button dropped from the library into a window class made with "Add NSWindow" is shown
// by the product: the code run at launch titles the window by what its content view holds.
TEST_F(NewcomerAtTheDisplay, AButtonDroppedIntoAWindowClassIsShownByTheProduct)
{
    namePictures("window_button_");
    const fs::path shapes = shapesProject(scratch.path / "Projects",
                                          "If w.contentView.subviews.count = 1 Then\rw.setTitle(\"One button\")\rEnd If\r");
    const std::string project = openOnDisplay(shapes, "^Shapes$");
    ASSERT_FALSE(project.empty()) << state();
    const Rect frame = geometry(project);
    const QRect tree = treeOf(frame);
    ASSERT_FALSE(pressOnTheProject("window_32.png", frame, tree, "opened", "project_picked").isNull()) << state();

    // The window class's row opens it on its layout, the area of its content view.
    // The template's window class shows the same icon: the title tells which row is which.
    auto picked = [&](const std::string& name) { return titleNames(project, name); };
    std::vector<QPoint> windowRows;
    ASSERT_TRUE(waitUntil([&] { return (windowRows = findPictures(screenshot("window_class_added"), picture("window_16.png"), tree)).size() >= 2; }, 30000))
        << windowRows.size() << " rows\n" << state();
    QPoint windowRow;
    for (const QPoint& row : windowRows) {
        clickAt(row);
        if (picked("MyNSWindow1")) windowRow = row;
    }
    ASSERT_FALSE(windowRow.isNull()) << state();
    doubleClick(windowRow);
    const QPoint bar = waitForPicture("class_browser", picture("genericobject_small.png"),
                                      QRect(frame.x + 240, frame.y + 80, 500, 80));
    ASSERT_FALSE(bar.isNull()) << state();
    const QPoint content = bar + QPoint(256, 37);

    keys(project, {"ctrl+shift+l"});
    const std::string library = window("^Library ");
    ASSERT_FALSE(library.empty()) << state();
    const Rect libraryFrame = geometry(library);
    const QPoint pushButtonRow =
        waitForPicture("library", QString::fromStdString((paletteFolder / "pushButton.png").string()),
                       QRect(libraryFrame.x, libraryFrame.y, libraryFrame.width, libraryFrame.height));
    ASSERT_FALSE(pushButtonRow.isNull()) << state();
    drag(pushButtonRow, content + QPoint(60, 60));
    // The shortcut again, typed in the project window, puts the palette away.
    keys(project, {"ctrl+shift+l"});
    EXPECT_TRUE(waitUntil([&] { return windowsNamed("^Library ", 0).empty(); }, 10000)) << state();
    const fs::path store = shapes / "database.xml";
    std::error_code ec;
    const auto before = fs::last_write_time(store, ec);
    keys(project, {"ctrl+s"});
    ASSERT_TRUE(waitUntil([&] { return fs::last_write_time(store, ec) != before && !ec; }, 30000)) << state();
    screenshot("button_dropped");
    ASSERT_NE(savedMembers(shapes, "MyNSWindow1").find("pushButton1"), std::string::npos)
        << savedMembers(shapes, "MyNSWindow1");

    keys(project, {"ctrl+r"});
    const vorn_test::ShownWindow shown =
        vorn_test::launchedProductWindow("^One button$", environment, 180000, "^Shapes$");
    EXPECT_FALSE(shown.id.isEmpty()) << state();
    QTest::qSleep(1000);
    screenshot("product");

    const fs::path product = scratch.path / "Desktop" / "Shapes.app" / "Shapes";
    if (const pid_t running = processRunning(product)) ::kill(running, SIGTERM);
    keys(project, {"ctrl+q"});
    EXPECT_TRUE(vorn.waitForFinished(60000)) << state();
}
} }  // namespace
