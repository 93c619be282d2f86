// Windows laid out in the designer, then built and run: the views moved, sized and
// dropped with the mouse are generated into Objective-C with the frames the designer
// wrote, compiled with GNUstep through the Developer folder's drivers, and the running
// product's window, read from the virtual display once it is mapped and drawn, shows them
// where the designer drew them.

#include "designer_fixture.h"
#include "template_window.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <fstream>
#include <functional>

#include "../virtual_display.h"
#include "document/project_package.h"

#include "codegen/objective_c_builder.h"
#include "codegen/source_templates.h"
#include "platform/developer_root.h"
#include "codegen/compile_shell.h"
#include "codegen/compiler_command.h"
#include "codegen/product_layout.h"
#include "platform/process_runner.h"
#include "tests/codegen/compiler_tools.h"
#include "tests/codegen/generation_fixture.h"

namespace designer_test {
namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using generation_test::onPath;

// The Developer folder the build lays out beside the program: the test program lives in
// <build>/tests/ui.
fs::path builtDeveloperFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return exe.parent_path().parent_path().parent_path() / "app" / "Developer";
}

// A screen captured by the virtual display's frame-buffer file (XWD, 24 or 32 bits a
// pixel); a null image when the file is not one.
QImage readFrameBuffer(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto card = [&](std::size_t i) -> std::uint32_t {
        if (i * 4 + 4 > data.size()) return 0;
        const unsigned char* p = data.data() + i * 4;
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    };
    const std::uint32_t headerSize = card(0), width = card(4), height = card(5), byteOrder = card(7),
                        bitsPerPixel = card(11), bytesPerLine = card(12), redMask = card(14), greenMask = card(15),
                        blueMask = card(16), colours = card(19);
    if (bitsPerPixel != 32 || width == 0 || height == 0 || width > 8192 || height > 8192) return {};
    const std::size_t start = headerSize + std::size_t(colours) * 12;
    if (start + std::size_t(bytesPerLine) * height > data.size()) return {};
    auto shiftOf = [](std::uint32_t mask) {
        int s = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++s;
        }
        return s;
    };
    QImage img(int(width), int(height), QImage::Format_RGB32);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = data.data() + start + std::size_t(y) * bytesPerLine + x * 4;
            const std::uint32_t v = byteOrder == 0 ? (p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24))
                                                   : ((std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
            img.setPixel(int(x), int(y),
                         qRgb((v & redMask) >> shiftOf(redMask), (v & greenMask) >> shiftOf(greenMask),
                              (v & blueMask) >> shiftOf(blueMask)));
        }
    return img;
}

// The bounding box of the rows and columns within limit that are white for at least
// half of minWidth (rows) and minHeight (columns): a white field, not thin white lines.
QRect whiteBox(const QImage& img, const QRect& limit, int minWidth, int minHeight)
{
    auto white = [&](int x, int y) { return img.valid(x, y) && img.pixel(x, y) == qRgb(255, 255, 255); };
    int top = -1, bottom = -1;
    for (int y = limit.top(); y <= limit.bottom(); ++y) {
        int n = 0;
        for (int x = limit.left(); x <= limit.right(); ++x) n += white(x, y);
        if (n >= minWidth / 2) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    if (top < 0) return {};
    int left = -1, right = -1;
    for (int x = limit.left(); x <= limit.right(); ++x) {
        int n = 0;
        for (int y = top; y <= bottom; ++y) n += white(x, y);
        if (n >= minHeight / 2) {
            if (left < 0) left = x;
            right = x;
        }
    }
    return left < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int darkPixels(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.valid(x, y) && qGray(img.pixel(x, y)) < 90) ++n;
    return n;
}

// A target generated into sources and compiled as Run does, its product laid out on desktop.
struct BuiltProduct {
    std::shared_ptr<VornCodeCore::ObjectiveCCompileShell> shell;
    std::shared_ptr<VornCodeCore::ObjectiveCCompiler> compiler;
    bool succeeded() const { return shell->exitStatus && shell->exitStatus->succeeded(); }
};

BuiltProduct buildProduct(const ElementPtr& target, const fs::path& sources, const fs::path& desktop)
{
    VornCodeCore::setDesktopFolder(desktop);
    VornCodeCore::setSourceTemplateFolder(fs::path(VORN_SOURCE_DIR) / "resources" / "templates");
    auto runner = std::make_shared<vorn::SynchronousProcessRunner>(std::chrono::seconds(120));
    BuiltProduct built;
    built.shell = std::make_shared<VornCodeCore::ObjectiveCCompileShell>(runner);
    built.compiler = VornCodeCore::ObjectiveCCompiler::create(built.shell);
    auto builder = std::make_shared<VornCodeCore::ObjectiveCBuilder>(target);
    builder->buildSourceFiles(sources, true);
    built.compiler->addBuilder(builder);
    built.compiler->compile(target, true);
    VornCodeCore::setSourceTemplateFolder({});
    VornCodeCore::setDesktopFolder({});
    return built;
}

QStringList frameBufferOptions(const fs::path& folder)
{
    fs::create_directories(folder);
    return {"-fbdir", QString::fromStdString(folder.string())};
}

// A product running on a virtual display of its own whose server keeps the screen in a
// file. The test waits for what it needs to see (the window mapped with its size, then
// drawn), never for a fixed time.
class ProductOnDisplay {
public:
    ProductOnDisplay(const fs::path& scratch, const fs::path& executable)
        : fb_(scratch / "fb"), display_("640x480x24", frameBufferOptions(fb_))
    {
        if (display_.name().isEmpty()) return;
        fs::create_directories(scratch / "home");
        environment_ = vorn_test::programEnvironment(display_, scratch / "home");
        product_.setProcessEnvironment(environment_);
        product_.setProcessChannelMode(QProcess::MergedChannels);
        product_.start(QString::fromStdString(executable.string()), {});
        product_.waitForStarted(10000);
    }
    ~ProductOnDisplay()
    {
        if (product_.state() == QProcess::NotRunning) return;
        product_.kill();
        product_.waitForFinished(5000);
    }

    // Where the product's window titled title lies on the screen once the product has
    // finished launching; an empty rectangle when that did not happen within two minutes
    // (a loaded machine may take long to start it).
    QRect waitForWindow(const QString& title)
    {
        return vorn_test::launchedProductWindow("^" + QRegularExpression::escape(title) + "$", environment_, 120000)
            .frame;
    }

    // The screen once shown answers true for it, or the last one read after a minute.
    QImage waitForScreen(const std::function<bool(const QImage&)>& shown)
    {
        QImage screen;
        vorn_test::waitUntil(
            [&] {
                screen = readFrameBuffer(fb_ / "Xvfb_screen0");
                return !screen.isNull() && shown(screen);
            },
            60000, 100);
        return screen;
    }
    // What went wrong, for a failure's message: the product's output and the windows shown.
    std::string state() { return product_.readAll().toStdString() + vorn_test::windowList(environment_); }

private:
    fs::path fb_;
    vorn_test::VirtualDisplay display_;
    QProcessEnvironment environment_;
    QProcess product_;
};

struct DesignedProduct : ::testing::Test, generation_test::ProjectBase {
    vorn_test::TempFolder scratch;
    fs::path desktop = scratch.path / "Desktop";
    ElementPtr mainWindow, content, okButton, nameField, buttonFrame, fieldFrame;

    ElementPtr setter(const ElementPtr& owner, const std::string& name, const std::string& text)
    {
        auto s = addValueSetter(owner, name, "Setter Method", {{"", text}});
        return s->childElement(0);
    }
    // A view object whose class is linked by name, as the add-member bar links it.
    ElementPtr view(const ElementPtr& owner, const std::string& name, const std::string& cls,
                    const std::string& assignment)
    {
        auto o = add(owner, "object", name);
        o->addSuperClass(Variant(cls), true);
        o->setAttributeValuePrimitive("setterScheme", Variant("Setter Method"));
        o->setAttributeValuePrimitive("assignment", Variant(assignment));
        return o;
    }

    DesignedProduct()
    {
        // Global frameworks, so that classes linked by name are found in them.
        foundation.root->setAttributeValuePrimitive("scope", Variant("g"));
        appKit.root->setAttributeValuePrimitive("scope", Variant("g"));
        auto control = appKit.addClass("NSControl", nsView);
        appKit.addClass("NSTextField", control);
        mainWindow = add(root, "class", "MainWindow");
        mainWindow->addSuperClass(Variant("NSWindow"), true);
        setter(mainWindow, "setContentSize", "NSMakeSize(360,200)");
        setter(mainWindow, "setTitle", "\"Designed\"");
        content = view(mainWindow, "content", "NSView", "setContentView");
        okButton = view(content, "okButton", "NSButton", "addSubview");
        buttonFrame = setter(okButton, "setFrame", "NSMakeRect(20,20,120,32)");
        setter(okButton, "setTitle", "\"OK\"");
        setter(okButton, "setBezelStyle", "NSRoundedBezelStyle");
        nameField = view(content, "nameField", "NSTextField", "addSubview");
        fieldFrame = setter(nameField, "setFrame", "NSMakeRect(20,140,200,24)");
        setter(mainWindow, "setFrameTopLeftPoint", "NSMakePoint(40,440)");
        setter(mainWindow, "makeKeyAndOrderFront", "nil");
        auto window = add(root, "object", "window");
        window->addSuperClass(Variant(mainWindow), true);
        window->setAttributeValuePrimitive("setterScheme", Variant("No Assignment"));
        target->setAttributeValuePrimitive("productName", Variant("Designed"));
        target->setAttributeValuePrimitive("productExtension", Variant(".app"));
        target->setAttributeValuePrimitive("productType", Variant("Application"));
        target->setAttributeValuePrimitive("architectures", Variant(generation_test::listOf({})));
        target->setAttributeValuePrimitive("compiler", Variant("gcc"));
        doc->file = scratch.path / "Designed.vornproject";
        doc->recordUndoRedo = true;
    }

    std::string describe() const
    {
        std::string text;
        for (const auto& p : doc->postings) text += p.category + " " + p.kind + " " + p.message + "\n";
        return text;
    }
};

TEST_F(DesignedProduct, WindowLaidOutInTheDesignerShowsItsControlsAtTheDesignersFrames)
{
    if (onPath("gcc").empty() || onPath("gnustep-config").empty() || onPath("Xvfb").empty() ||
        onPath("xwininfo").empty())
        GTEST_SKIP() << "gcc, GNUstep, Xvfb or xwininfo is not installed";
    const fs::path developer = builtDeveloperFolder();
    ASSERT_TRUE(fs::is_directory(developer)) << developer << " is missing: build the vorn_developer_folder target";

    // Lay the window out with the mouse.
    LayoutEditor page;
    page.resize(700, 500);
    page.show();
    page.openElement(mainWindow);
    ClassLayoutEditor* top = page.topEditor();
    ASSERT_EQ(top->size(), QSize(360, 223));
    auto* contentEditor = qobject_cast<ClassLayoutEditor*>(top->subViewWithTag(Variant(content)));
    ASSERT_NE(contentEditor, nullptr);
    auto* button = qobject_cast<ClassLayoutEditor*>(contentEditor->subViewWithTag(Variant(okButton)));
    auto* field = qobject_cast<ClassLayoutEditor*>(contentEditor->subViewWithTag(Variant(nameField)));
    ASSERT_TRUE(button && field);
    QWidget* canvas = page.scrollView()->Canvas1;
    auto mouse = [&](QWidget* w, QPoint from, QPoint by) {
        const QPoint a = w->mapTo(canvas, from);
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, a);
        QMouseEvent move(QEvent::MouseMove, QPointF(a + by), QPointF(canvas->mapToGlobal(a + by)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, a + by);
    };
    mouse(button->overlay, QPoint(60, 20), QPoint(30, -40));
    mouse(field->overlay, QPoint(field->overlay->Width() - 4, field->overlay->Height() - 4), QPoint(40, 4));
    EXPECT_EQ(DesignProject::text(buttonFrame), "NSMakeRect(50,60,120,32)");
    EXPECT_EQ(DesignProject::text(fieldFrame), "NSMakeRect(20,136,240,28)");
    QDir().mkpath(VORN_RENDER_DIR);
    const QImage designed = top->grab().toImage();
    designed.save(QString(VORN_RENDER_DIR) + "/designer_product_design.png");

    // Generate, compile and run it as Run does.
    vorn::setDeveloperRoot(developer);
    const BuiltProduct built = buildProduct(target, doc->file / "sourcefiles", desktop);
    const std::string classes = vorn_test::readFile(doc->file / "sourcefiles" / "classes.m");
    EXPECT_NE(classes.find("[self setFrame:NSMakeRect(50, 60, 120, 32)];"), std::string::npos);
    EXPECT_NE(classes.find("[self setFrame:NSMakeRect(20, 136, 240, 28)];"), std::string::npos);
    ASSERT_TRUE(built.succeeded()) << describe() << built.shell->data;

    vorn::setDeveloperRoot({});

    // Run it on a virtual display: once its window is mapped, the screen is read until the
    // text field is drawn.
    const QRect fieldRect = field->geometry().translated(contentEditor->pos());
    const QRect designedField = whiteBox(designed, fieldRect, fieldRect.width() - 8, fieldRect.height() - 8);
    ASSERT_TRUE(designedField.isValid());
    ProductOnDisplay product(scratch.path / "run", built.compiler->executableLocation);
    ASSERT_EQ(product.waitForWindow("Designed").size(), QSize(360, 200)) << product.state();
    // The application icon in the screen's bottom-left corner is left out.
    const QRect search(0, 0, 640, 400);
    const QImage screen = product.waitForScreen([&](const QImage& s) {
        return whiteBox(s, search, fieldRect.width() - 8, fieldRect.height() - 8).width() >= designedField.width() - 4;
    });
    ASSERT_FALSE(screen.isNull()) << "no screen captured";
    screen.save(QString(VORN_RENDER_DIR) + "/designer_product_run.png");

    // The text field's white inside, in the designer and on the screen, fixes where the
    // window's content lies on the screen; the button must then be found where the
    // designer put it.
    const QRect shownField = whiteBox(screen, search, fieldRect.width() - 8, fieldRect.height() - 8);
    ASSERT_TRUE(shownField.isValid());
    EXPECT_NEAR(shownField.width(), designedField.width(), 4);
    EXPECT_NEAR(shownField.height(), designedField.height(), 4);
    const QPoint contentOrigin = shownField.topLeft() - (designedField.topLeft() - contentEditor->pos());
    const QRect shownButton = button->geometry().translated(contentOrigin);
    // The button's outline and title are drawn inside its frame, nothing just below it.
    EXPECT_GT(darkPixels(screen, shownButton.adjusted(4, 4, -4, -4)), 10);
    EXPECT_EQ(darkPixels(screen, shownButton.translated(0, shownButton.height() + 4)), 0);
    // The window was placed with its top-left corner at (40, 40).
    EXPECT_NEAR(contentOrigin.x(), 40, 2);
    EXPECT_NEAR(contentOrigin.y(), 40, 2);
}

// The shipped template's MainWindow, placed by "setFrame" and sized by "setContentSize",
// with two text fields and a button of the library palette dropped into its content view,
// then resized with the grip: the product shows each view where the designer showed it,
// in a content area as large as the designer's area below its title bar.
struct ResizedTemplate : DesignerFixture, CocoaApplicationTemplate {
    std::shared_ptr<Document> palette = std::make_shared<Document>();
    ElementPtr textField, pushButton;

    ResizedTemplate()
    {
        const std::string name = fs::path(VORN_PALETTE_PACKAGE).filename().string();
        EXPECT_TRUE(FolderItemExtends::CopyFileorFolderWithName(vorn::FileItem(fs::path(VORN_PALETTE_PACKAGE)),
                                                                vorn::FileItem(scratch.path), name));
        EXPECT_TRUE(VornDocCore::loadProject(*palette, scratch.path / name));
        for (std::int32_t i = 0; palette->root() && i < palette->root()->childElementCount(); ++i) {
            const auto row = palette->root()->childElement(i);
            if (row->name() == "textField") textField = row;
            if (row->name() == "pushButton") pushButton = row;
        }
    }
};

TEST_F(ResizedTemplate, ProductShowsEveryViewWhereTheDesignerShowedItAfterTheWindowWasResized)
{
    if (onPath("gcc").empty() || onPath("gnustep-config").empty() || onPath("Xvfb").empty() ||
        onPath("xwininfo").empty())
        GTEST_SKIP() << "gcc, GNUstep, Xvfb or xwininfo is not installed";
    ASSERT_TRUE(mainWindow && mainView && target && textField && pushButton);
    page->openElement(mainWindow);
    ASSERT_EQ(top()->size(), QSize(480, 223));
    ClassLayoutEditor* content = top()->childEditors().value(0);
    ASSERT_NE(content, nullptr);
    // Right of the template's own label and button, which the content view's class holds,
    // and of the pointer, which the virtual display draws at the screen's centre.
    const ElementPtr upper = dropRow(content, {364, 20}, textField);
    const ElementPtr button = dropRow(content, {364, 76}, pushButton);
    const ElementPtr lower = dropRow(content, {364, 140}, textField);
    ASSERT_TRUE(upper && button && lower);
    gripDrag({60, 80}, 3);
    ASSERT_EQ(top()->size(), QSize(540, 303));
    const std::vector<ClassLayoutEditor*> views = {editorOf(content, upper), editorOf(content, button),
                                                   editorOf(content, lower)};
    EXPECT_EQ(views[0]->geometry(), QRect(360, 16, 120, 22));
    EXPECT_EQ(views[1]->geometry(), QRect(360, 72, 96, 32));
    EXPECT_EQ(views[2]->geometry(), QRect(360, 136, 120, 22));
    EXPECT_EQ(text(frameOf(upper)), "NSMakeRect(360,242,120,22)");
    EXPECT_EQ(text(frameOf(lower)), "NSMakeRect(360,122,120,22)");
    top()->deselectAllExcept(nullptr, true);
    const QImage designed = top()->grab().toImage();
    QDir().mkpath(VORN_RENDER_DIR);
    designed.save(QString(VORN_RENDER_DIR) + "/designer_template_design.png");

    // Generate, compile and run it as Run does.
    const BuiltProduct built = buildProduct(target, project->file / "sourcefiles", scratch.path / "Desktop");
    ASSERT_TRUE(built.succeeded()) << built.shell->data;
    ProductOnDisplay product(scratch.path / "run", built.compiler->executableLocation);
    const QRect window = product.waitForWindow("My Application");
    ASSERT_EQ(window.size(), content->size()) << product.state();
    // Where a view of the content view lies in the designer's picture and on the screen,
    // both from the content's bottom-left corner.
    const QPoint designedCorner = content->geometry().bottomLeft() + QPoint(0, 1);
    const QPoint shownCorner = window.bottomLeft() + QPoint(0, 1);
    auto onScreen = [&](ClassLayoutEditor* v) {
        return v->geometry().translated(content->pos() - designedCorner + shownCorner);
    };
    auto fieldBox = [](const QImage& img, const QRect& frame) {
        return whiteBox(img, frame.adjusted(-6, -6, 6, 6), frame.width() - 8, frame.height() - 8);
    };
    const QImage screen = product.waitForScreen([&](const QImage& s) {
        return fieldBox(s, onScreen(views[0])).isValid() && fieldBox(s, onScreen(views[2])).isValid();
    });
    ASSERT_FALSE(screen.isNull()) << "no screen captured";
    screen.save(QString(VORN_RENDER_DIR) + "/designer_template_run.png");

    for (ClassLayoutEditor* field : {views[0], views[2]}) {
        SCOPED_TRACE(field->representedElement()->name());
        const QRect designedBox = fieldBox(designed, field->geometry().translated(content->pos()));
        const QRect shownBox = fieldBox(screen, onScreen(field));
        ASSERT_TRUE(designedBox.isValid() && shownBox.isValid());
        const QPoint d = designedBox.topLeft() - designedCorner;
        const QPoint p = shownBox.topLeft() - shownCorner;
        EXPECT_NEAR(p.x(), d.x(), 2);
        EXPECT_NEAR(p.y(), d.y(), 2);
        EXPECT_NEAR(shownBox.width(), designedBox.width(), 2);
        EXPECT_NEAR(shownBox.height(), designedBox.height(), 2);
    }
    // The button is drawn inside its frame and nothing of it lies just above or below.
    const QRect shownButton = onScreen(views[1]);
    EXPECT_GT(darkPixels(screen, shownButton.adjusted(4, 4, -4, -4)), 10);
    EXPECT_EQ(darkPixels(screen, QRect(shownButton.left(), shownButton.bottom() + 3, shownButton.width(), 6)), 0);
    EXPECT_EQ(darkPixels(screen, QRect(shownButton.left(), shownButton.top() - 8, shownButton.width(), 6)), 0);
}

} }  // namespace
}  // namespace designer_test
