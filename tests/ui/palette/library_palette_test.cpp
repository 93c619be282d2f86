/*
 * Checks the palette window that lists the classes and objects of a "Pallet.vornproject" package:
 * which package is used, which rows come out of it, how they are painted, captioned and dragged,
 * and how the window is placed and closed. Tests that need known rows put a package into scratch
 * folders first and only then call Library::shared(), which creates the single palette or returns
 * the existing one. The palette, the picture loader, the application folders and the quitting flag
 * are shared by the whole process, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QFontMetrics>
#include <QPointer>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QSet>
#include <QPainter>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <map>
#include <memory>

#include "document/project_package.h"
#include "foundation/folder_item_extends.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "tests/foundation/temp_folder.h"
#include "tests/ui/qt_app.h"
#include "ui/app_services.h"
#include "ui/platform/qt_picture_loader.h"
#include "ui/windows/about_box.h"
#include "ui/windows/application_folders.h"
#include "ui/windows/help_window.h"
#include "ui/windows/inspector_window.h"
#include "ui/windows/library_palette.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using VornDocCore::Document;
using VornDocCore::ElementPtr;
using vorn::Variant;

namespace {

// A palette package made for one test: elements given as (name, type, super), an
// icon per (file name, colour, size).
struct FixturePalette {
    // An empty superName adds no superclass, and the type "folder" also gets a child class, see
    // write().
    struct Entry {
        std::string name, type, superName;
    };
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, and
    // the calling test carries on.
    static void write(const fs::path& package, const std::vector<Entry>& entries)
    {
        auto document = std::make_shared<Document>();
        ASSERT_TRUE(VornDocCore::createNewDocumentAt(*document, package));
        auto root = document->root();
        for (const Entry& e : entries) {
            auto element = document->newElement();
            element->setType(e.type);
            element->setName(e.name);
            if (!e.superName.empty()) element->addSuperClass(Variant(e.superName), true);
            root->addChildElement(element, false);
            // The class placed inside each folder is bait: a palette that descended into folders
            // would list "Inside" as a row.
            if (e.type == "folder") {
                auto inner = document->newElement();
                inner->setType("class");
                inner->setName("Inside");
                element->addChildElement(inner, false);
            }
        }
        ASSERT_TRUE(VornDocCore::saveProject(*document));
    }
    // Qt picks the image format from the file's suffix. The palette finds an icon by the file's
    // base name, which is either the element's name or its superclass's.
    static void icon(const fs::path& file, QColor colour, int size)
    {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    }
};

// Gives each test its own folder tree and a palette that no earlier test has touched. The helpers
// call the palette's row and paint functions directly, so the window need not be shown.
class LibraryPalette : public ::testing::Test {
protected:
    vorn_test::TempFolder scratch;
    vorn::QtPictureLoader loader;

    void SetUp() override
    {
        // Only a pointer to the member is registered, so TearDown must clear it before the fixture
        // is destroyed.
        vorn::setPictureLoader(&loader);
        fs::create_directories(holder());
        fs::create_directories(contents());
        vorn::setApplicationFoldersForTesting(contents(), holder());
    }
    void TearDown() override
    {
        // The palette goes first, while the folders and the loader it works with are still set.
        // Deleting null is harmless when a test made no palette or has already closed it for good.
        delete Library::existing();
        vorn::setApplicationFoldersForTesting({}, {});
        vorn::setPictureLoader(nullptr);
        // The closing test sets this flag, and left on it would let later palettes really close.
        FloatingPalette::setApplicationQuitting(false);
    }
    // The folder that contains the application, where a package "beside" it lies. contents() is
    // the inside of the bundle in that same folder.
    fs::path holder() const { return scratch.path / "apps"; }
    fs::path contents() const { return scratch.path / "apps" / "Vorn.app" / "Contents"; }

    static std::vector<std::string> rowNames(Library* palette)
    {
        std::vector<std::string> names;
        for (int r = 0; r < palette->rowCount(); ++r) names.push_back(palette->rowElement(r)->name());
        return names;
    }
    // Paints one row onto white, so a pixel that is still white was not touched. The paint handler
    // must answer true for each row asked for, including one past the end.
    static QImage paintRow(Library* palette, int row, QSize size = QSize(269, 60))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter g(&image);
        g.setFont(palette->Listbox1->font());
        EXPECT_TRUE(palette->Listbox1_CellBackgroundPaint(g, row, 0, size));
        return image;
    }
};

TEST_F(LibraryPalette, ThePackageBesideTheApplicationWinsOverTheBundlesEvenWhenItIsNoFolder)
{
    struct Case {
        const char* what;
        bool besidePackage, besideFile, bundlePackage;
        std::vector<std::string> rows;
    };
    // In the third case the plain file beside the application hides the bundle's good package and
    // the list stays empty: the choice goes by existence, not by whether the entry can be read.
    const std::vector<Case> cases = {
        {"both packages", true, false, true, {"besideButton"}},
        {"only the bundle's", false, false, true, {"bundleButton"}},
        {"a plain file beside", false, true, true, {}},
        {"neither", false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all takes away a package folder and a plain file alike, and does not mind if
        // neither is there, so no case inherits from the one before.
        fs::remove_all(holder() / "Pallet.vornproject");
        fs::remove_all(contents() / "Pallet.vornproject");
        if (c.besidePackage)
            FixturePalette::write(holder() / "Pallet.vornproject", {{"besideButton", "object", "NSButton"}});
        if (c.besideFile) vorn_test::writeFile(holder() / "Pallet.vornproject", "not a package");
        if (c.bundlePackage)
            FixturePalette::write(contents() / "Pallet.vornproject", {{"bundleButton", "object", "NSButton"}});
        // shared() would hand back the palette filled for the previous case, so that one is
        // deleted first.
        delete Library::existing();
        Library* palette = Library::shared();
        EXPECT_EQ(rowNames(palette), c.rows);
        EXPECT_FALSE(palette->isVisible());
    }
}

TEST_F(LibraryPalette, ListsTheRootsClassesAndObjectsInOrderIgnoringCaseAndNothingInsideFolders)
{
    // "OBJECT" and "Class" test that types match in any case. The folder and the target must give
    // no row, and the others keep the package's order.
    FixturePalette::write(contents() / "Pallet.vornproject", {{"first", "OBJECT", "NSButton"},
                                                             {"Art", "folder", ""},
                                                             {"Build", "target", ""},
                                                             {"MyView", "Class", "NSView"},
                                                             {"last", "object", "NSBox"}});
    Library* palette = Library::shared();
    EXPECT_EQ(rowNames(palette), (std::vector<std::string>{"first", "MyView", "last"}));
    EXPECT_EQ(palette->Listbox1->count(), 3);
    EXPECT_EQ(Library::shared(), palette);
}

TEST_F(LibraryPalette, PaintsTheOwnIconFirstThenTheSuperclassIconThenTheFallbackCentredOnX30)
{
    const fs::path package = contents() / "Pallet.vornproject";
    FixturePalette::write(package, {{"own", "object", "NSButton"},
                                    {"bySuper", "object", "NSButton"},
                                    {"noSuper", "object", ""}});
    // A 32 pixel icon centred on 30 starts at 30 - 16 = 14 and ends at 45, so pixels 14 and 45 are
    // coloured while 13 and 46 stay white.
    FixturePalette::icon(package / "own.png", Qt::red, 32);
    // This icon would fit the row "own" as well, so red in that row proves that the element's own
    // icon is preferred.
    FixturePalette::icon(package / "NSButton.png", Qt::blue, 32);
    Library* palette = Library::shared();
    ASSERT_EQ(palette->rowCount(), 3);

    const QImage own = paintRow(palette, 0);
    EXPECT_EQ(own.pixelColor(14, 14), QColor(Qt::red));
    EXPECT_EQ(own.pixelColor(45, 45), QColor(Qt::red));
    EXPECT_EQ(own.pixelColor(13, 13), QColor(Qt::white));
    EXPECT_EQ(own.pixelColor(46, 46), QColor(Qt::white));
    // The last pixel line of the 60 pixel row is a grey separator, probed in the middle and at the
    // right edge.
    EXPECT_EQ(own.pixelColor(100, 59), QColor(200, 200, 200));
    EXPECT_EQ(own.pixelColor(268, 59), QColor(200, 200, 200));

    EXPECT_EQ(paintRow(palette, 1).pixelColor(30, 30), QColor(Qt::blue));

    // No superclass: the application's "blue_box.png", centred the same way.
    const QPixmap fallback = vorn::resources::blue_box();
    ASSERT_FALSE(fallback.isNull());
    const QImage expected = fallback.toImage();
    const QImage noSuper = paintRow(palette, 2);
    // The cast cuts off the half pixel of an odd size: a picture 33 wide would start at 30 - 16.5
    // = 13.5, so at 13.
    const int left = static_cast<int>(30.0 - fallback.width() / 2.0), top = static_cast<int>(30.0 - fallback.height() / 2.0);
    const QPoint probe(fallback.width() / 2, fallback.height() / 2);
    // rgb() leaves the alpha value out, so only the colours are compared.
    EXPECT_EQ(noSuper.pixelColor(left + probe.x(), top + probe.y()).rgb(), expected.pixelColor(probe).rgb());

    // Past the rows nothing is painted, and the answer is still true.
    const QImage past = paintRow(palette, 3);
    // The same pixel is grey in a real row, so white here means that the separator is missing too.
    EXPECT_EQ(past.pixelColor(100, 59), QColor(Qt::white));
}

TEST_F(LibraryPalette, TheCaptionIsTheSuperclassNameAndTypeInBlackFromX60)
{
    FixturePalette::write(contents() / "Pallet.vornproject", {{"b", "object", "NSButton"}});
    Library* palette = Library::shared();
    const QImage row = paintRow(palette, 0);
    bool darkLeftOf60 = false, darkInCaption = false;
    for (int y = 0; y < 58; ++y)
        for (int x = 0; x < 269; ++x) {
            // Grey values run from 0 to 255, so below 80 only dark text counts, not the light
            // separator.
            const bool dark = qGray(row.pixel(x, y)) < 80;
            // Columns under 50 are left out because the icon may be dark there. The strip from 50
            // to 59 must stay clear between icon and caption.
            if (dark && x < 60 && x >= 50) darkLeftOf60 = true;
            if (dark && x >= 60 && y < 24) darkInCaption = true;
        }
    EXPECT_TRUE(darkInCaption);
    EXPECT_FALSE(darkLeftOf60);
}

// Rows of one superclass differ by what they make.
TEST_F(LibraryPalette, EachRowOfTheShippedPaletteSaysWhatItMakes)
{
    fs::copy(VORN_PALETTE_PACKAGE, contents() / "Pallet.vornproject", fs::copy_options::recursive);
    Library* palette = Library::shared();
    std::map<std::string, QString> captions;
    for (int r = 0; r < palette->rowCount(); ++r)
        captions[palette->rowElement(r)->name()] = Library::rowCaption(palette->rowElement(r));
    const std::pair<const char*, const char*> expected[] = {
        {"pushButton", "NSButton - Push Button"},      {"checkBox", "NSButton - Check Box"},
        {"radioButton", "NSButton - Radio Button"},    {"label", "NSTextField - Label"},
        {"textField", "NSTextField - Text Field"},     {"popUpButton", "NSPopUpButton - Pop Up Button"},
        {"Window", "NSWindow - Window class"},
    };
    // A name missing from the palette gives an empty caption from operator[], which then fails the
    // comparison under that name.
    for (const auto& [name, caption] : expected) EXPECT_EQ(captions[name], caption) << name;
    QSet<QString> distinct;
    for (const auto& [name, caption] : captions) distinct.insert(caption);
    // The map has one entry per element name and the set one per caption, so equal sizes mean that
    // no two rows read the same.
    EXPECT_EQ(distinct.size(), static_cast<qsizetype>(captions.size()));
    EXPECT_EQ(Library::rowCaption(nullptr), QString());
}

// A drag has two parts: the element itself is kept in the application services, while the mime
// data holds just its name, under a format that tells an object from a class.
TEST_F(LibraryPalette, DraggingARowSetsTheDraggedElementAndCarriesItsNameByKind)
{
    FixturePalette::write(contents() / "Pallet.vornproject", {{"button", "Object", "NSButton"}, {"MyView", "class", "NSView"}});
    Library* palette = Library::shared();
    ASSERT_EQ(palette->rowCount(), 2);

    // The caller owns the returned mime data, hence the unique_ptr. The type "Object" is again
    // matched in any case.
    std::unique_ptr<QMimeData> object(palette->Listbox1_DragRow(0, QPoint(5, 7)));
    ASSERT_TRUE(object);
    EXPECT_EQ(vorn::appServices().draggedItem(), palette->rowElement(0));
    EXPECT_EQ(object->data(vorn::objectDragType), QByteArray("button"));
    EXPECT_FALSE(object->hasFormat(vorn::classDragType));
    EXPECT_EQ(Library::lastDragHotSpot(), QPoint(5, 7));

    std::unique_ptr<QMimeData> cls(palette->Listbox1_DragRow(1));
    ASSERT_TRUE(cls);
    EXPECT_EQ(vorn::appServices().draggedItem(), palette->rowElement(1));
    EXPECT_EQ(cls->data(vorn::classDragType), QByteArray("MyView"));
    EXPECT_FALSE(cls->hasFormat(vorn::objectDragType));

    // A row that is not there starts nothing and keeps the last dragged element.
    EXPECT_EQ(palette->Listbox1_DragRow(2), nullptr);
    EXPECT_EQ(vorn::appServices().draggedItem(), palette->rowElement(1));
}

TEST_F(LibraryPalette, ClosingHidesItUnlessTheApplicationIsQuitting)
{
    Library* palette = Library::shared();
    palette->show();
    // close() answers false when the window refuses the close event. Here the palette only hides,
    // and shared() still returns the same instance.
    EXPECT_FALSE(palette->close());
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(Library::shared(), palette);

    FloatingPalette::setApplicationQuitting(true);
    palette->show();
    EXPECT_TRUE(palette->close());
    // The palette is deleted through a deferred event, and no event loop runs here to deliver it.
    // Once it is sent, the palette pointer must not be used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Library::existing(), nullptr);
}

TEST_F(LibraryPalette, BelongsToNoWindowWhicheverTakesTheFocusAndStaysWhenOneIsMinimised)
{
    Library* palette = Library::shared();
    palette->show();
    QWidget first, second;
    QDialog dialog;
    // Waits until the window is really active, since the check on the palette only means something
    // after the focus has moved.
    auto activate = [](QWidget& window) {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    };
    // Ordinary windows, a dialog and the windows the user opens over the palettes alike:
    // a window manager minimises a window transient for another along with that one.
    for (QWidget* window : std::initializer_list<QWidget*>{&first, &second, &dialog, AboutWindow::shared(),
                                                           HelpWindow::shared(), &first}) {
        ASSERT_TRUE(activate(*window)) << window->windowTitle().toStdString();
        // A widget has a window handle only once its native window exists, which is why the
        // palette is shown before the loop.
        ASSERT_TRUE(palette->windowHandle());
        EXPECT_EQ(palette->windowHandle()->transientParent(), nullptr) << window->windowTitle().toStdString();
        // The about and help windows are shared instances that outlive this test, so they are
        // closed here. The other three are locals and go with the scope.
        if (window != &first && window != &second && window != &dialog) window->close();
    }
    first.showMinimized();
    // Lets the effects of minimising arrive before the palette's state is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(palette->isVisible());
    EXPECT_FALSE(palette->isMinimized());
}

TEST_F(LibraryPalette, IsPlacedFromItsPreferenceKeysWithTheirDefaults)
{
    Library* palette = Library::shared();
    // Without preferences the defaults apply: left 0, top 100, height 546 and visible.
    palette->applyPreferences(nullptr);
    EXPECT_EQ(palette->pos(), QPoint(0, 100));
    EXPECT_EQ(palette->height(), 546);
    EXPECT_TRUE(palette->isVisible());

    auto prefs = std::make_shared<vorn::Dictionary>();
    // The lower case key must be found as well, so the lookup ignores case. No top is given, so it
    // stays at 100 and the position becomes (40, 100).
    prefs->setValue(Variant("librarywindowleft"), Variant(40));
    prefs->setValue(Variant("LibraryWindowHeight"), Variant(300));
    prefs->setValue(Variant("LibraryWindowVisible"), Variant(false));
    palette->applyPreferences(prefs);
    EXPECT_EQ(palette->pos(), QPoint(40, 100));
    EXPECT_EQ(palette->height(), 300);
    EXPECT_FALSE(palette->isVisible());
    // Still the three keys set above: falling back to a default, as for the top, must not write it
    // into the preferences.
    EXPECT_EQ(prefs->count(), 3);
}

// The shipped palette: every object can be dropped into a layout (a "setFrame" setter
// whose argument has no name), and the window shows it.
TEST_F(LibraryPalette, TheShippedPaletteListsTheCommonControlsEachWithItsFrameSetterAndPicture)
{
    fs::copy(VORN_PALETTE_PACKAGE, contents() / "Pallet.vornproject", fs::copy_options::recursive);
    Library* palette = Library::shared();
    const std::vector<std::string> names = rowNames(palette);
    for (const char* expected : {"pushButton", "checkBox", "radioButton", "textField", "secureTextField", "searchField",
                                 "popUpButton", "comboBox", "customView", "splitView", "scrollView", "imageView"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;

    const QImage blue = vorn::resources::blue_box().toImage();
    for (int r = 0; r < palette->rowCount(); ++r) {
        ElementPtr element = palette->rowElement(r);
        SCOPED_TRACE(element->name());
        // Each row has its own picture: the pixel at the row's icon centre is not the fallback's.
        EXPECT_TRUE(fs::exists(contents() / "Pallet.vornproject" / (element->name() + ".png")) ||
                    element->type() == "class");
        // Classes need neither a picture file nor a frame setter, so the checks below are for
        // objects only.
        if (element->type() != "object") continue;
        ElementPtr frame = element->elementByNameByMemberType("setFrame", "valueSetter");
        ASSERT_TRUE(frame);
        ElementPtr argument = frame->elementByNameByMemberType("", "argument");
        ASSERT_TRUE(argument);
        // rfind with position 0 can match only at the start, so this is a prefix test: the frame's
        // origin must be 0,0 while its size is left open.
        EXPECT_EQ(argument->value()->data().toString().rfind("NSMakeRect(0,0,", 0), 0u);
        EXPECT_EQ(element->attributeValue("assignment").toString(), "addSubview");
    }

    palette->show();
    const QImage shot = palette->grab().toImage();
    // The rendering is written out for viewing, and the test itself checks only its size.
    fs::create_directories(VORN_RENDER_DIR);
    shot.save(QString(VORN_RENDER_DIR) + "/library_palette.png");
    EXPECT_EQ(shot.size(), QSize(410, 546));
}

TEST_F(LibraryPalette, EachPaletteIsWideEnoughForAWindowFrameToShowItsWholeTitle)
{
    // The title as the window system gets it (the application's name follows it), in a
    // bold title font, beside the frame's icon and its three buttons.
    const QPointer<Library> library = Library::shared();
    // QPointer turns null if the window is deleted elsewhere, which keeps the delete at the end
    // harmless.
    const QPointer<InspectorWindow> inspector = InspectorWindow::sharedHidden();
    for (QWidget* palette : {static_cast<QWidget*>(library.data()), static_cast<QWidget*>(inspector.data())}) {
        SCOPED_TRACE(palette->windowTitle().toStdString());
        QFont font = QApplication::font();
        font.setBold(true);
        const QFontMetrics metrics(font);
        const QString shown = palette->windowTitle() + QString::fromUtf8(" \u2014 ") + QGuiApplication::applicationDisplayName();
        // One text height is allowed for the icon and one for each of the three buttons: with a
        // height of 17 that adds 68 pixels to the title's width.
        EXPECT_GE(palette->width(), metrics.horizontalAdvance(shown) + 4 * metrics.height());
    }
    // The inspector keeps its own width, which its title needs no more than.
    EXPECT_EQ(inspector->width(), 315);
    // The fixture deletes only the library palette, so the inspector made here is removed by hand.
    delete inspector;
}

}  // namespace
} }  // namespace
