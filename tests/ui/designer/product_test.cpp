// A window laid out in the designer, then built and run: the button and the text field
// moved and sized with the mouse are generated into Objective-C with the frames the
// designer wrote, compiled with GNUstep through the Developer folder's drivers, and the
// running product's window, captured from the virtual display, shows them where the
// designer drew them.

#include "designer_fixture.h"

#include <QImage>
#include <fstream>

#include "codegen/objective_c_builder.h"
#include "codegen/source_templates.h"
#include "platform/developer_root.h"
#include "codegen/compile_shell.h"
#include "codegen/compiler_command.h"
#include "codegen/product_layout.h"
#include "platform/process_runner.h"
#include "tests/codegen/compiler_tools.h"
#include "tests/codegen/generation_fixture.h"
#include "tests/ui/virtual_display.h"

namespace designer_test {
namespace {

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
    for (const char* tool : {"gcc", "gnustep-config", "Xvfb", "xdotool", "xwininfo", "xprop"})
        if (onPath(tool).empty()) GTEST_SKIP() << tool << " is not installed";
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
    VornCodeCore::setDesktopFolder(desktop);
    VornCodeCore::setSourceTemplateFolder(fs::path(VORN_SOURCE_DIR) / "resources" / "templates");
    auto runner = std::make_shared<vorn::SynchronousProcessRunner>(std::chrono::seconds(120));
    auto shell = std::make_shared<VornCodeCore::ObjectiveCCompileShell>(runner);
    auto compiler = VornCodeCore::ObjectiveCCompiler::create(shell);
    auto builder = std::make_shared<VornCodeCore::ObjectiveCBuilder>(target);
    const fs::path sources = doc->file / "sourcefiles";
    builder->buildSourceFiles(sources, true);
    const std::string classes = vorn_test::readFile(sources / "classes.m");
    EXPECT_NE(classes.find("[self setFrame:NSMakeRect(50, 60, 120, 32)];"), std::string::npos);
    EXPECT_NE(classes.find("[self setFrame:NSMakeRect(20, 136, 240, 28)];"), std::string::npos);
    compiler->addBuilder(builder);
    compiler->compile(target, true);
    ASSERT_TRUE(shell->exitStatus && shell->exitStatus->succeeded()) << describe() << shell->data;

    // Run it on a virtual display of its own, which keeps its screen in a file, and read the
    // screen once the product has finished launching and drawn its field and button.
    const fs::path fb = scratch.path / "fb";
    fs::create_directories(fb);
    vorn_test::VirtualDisplay display("640x480x24", {"-fbdir", QString::fromStdString(fb.string())});
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    const QProcessEnvironment environment = vorn_test::programEnvironment(display, scratch.path);
    QProcess product;
    product.setProcessEnvironment(environment);
    product.setWorkingDirectory(QString::fromStdString(desktop.string()));
    product.setProcessChannelMode(QProcess::MergedChannels);
    product.start(QString::fromStdString(compiler->executableLocation.string()), {});
    ASSERT_TRUE(product.waitForStarted(10000));
    const vorn_test::ShownWindow shown = vorn_test::launchedProductWindow("^Designed$", environment, 120000);
    EXPECT_FALSE(shown.id.isEmpty()) << "the product did not finish launching\n" << vorn_test::windowList(environment);
    VornCodeCore::setSourceTemplateFolder({});
    VornCodeCore::setDesktopFolder({});
    vorn::setDeveloperRoot({});

    // The text field's white inside, in the designer and on the screen, fixes where the
    // window's content lies on the screen; the button must then be found where the
    // designer put it.
    const QRect fieldRect = field->geometry().translated(contentEditor->pos());
    const QRect designedField = whiteBox(designed, fieldRect, fieldRect.width() - 8, fieldRect.height() - 8);
    ASSERT_TRUE(designedField.isValid());
    QImage screen;
    QRect shownField, shownButton;
    QPoint contentOrigin;
    // The application icon in the screen's bottom-left corner is left out.
    const bool drawn = vorn_test::waitUntil(
        [&] {
            screen = readFrameBuffer(fb / "Xvfb_screen0");
            shownField = whiteBox(screen, screen.rect().adjusted(0, 0, 0, -80), fieldRect.width() - 8,
                                  fieldRect.height() - 8);
            contentOrigin = shownField.topLeft() - (designedField.topLeft() - contentEditor->pos());
            shownButton = button->geometry().translated(contentOrigin);
            return shownField.isValid() && darkPixels(screen, shownButton.adjusted(4, 4, -4, -4)) > 10;
        },
        60000, 200);
    product.kill();
    product.waitForFinished(5000);
    ASSERT_FALSE(screen.isNull()) << "no screen captured";
    screen.save(QString(VORN_RENDER_DIR) + "/designer_product_run.png");
    ASSERT_TRUE(drawn) << "the product's field and button were not drawn (see designer_product_run.png)\n"
                       << product.readAll().toStdString();
    EXPECT_NEAR(shownField.width(), designedField.width(), 4);
    EXPECT_NEAR(shownField.height(), designedField.height(), 4);
    // The button's outline and title are drawn inside its frame, nothing just below it.
    EXPECT_GT(darkPixels(screen, shownButton.adjusted(4, 4, -4, -4)), 10);
    EXPECT_EQ(darkPixels(screen, shownButton.translated(0, shownButton.height() + 4)), 0);
    // The window was placed with its top-left corner at (40, 40).
    EXPECT_NEAR(contentOrigin.x(), 40, 2);
    EXPECT_NEAR(contentOrigin.y(), 40, 2);
}

}  // namespace
}  // namespace designer_test
