#pragma once

// The library palette: a floating window listing the classes and view objects of the
// palette project "Pallet.vornproject", from which the user drags objects into a class
// layout. Each row shows the element's picture and what it makes (rowCaption); a drag sets
// the application's dragged element (vorn::appServices().setDraggedItem) and carries
// the element's name as "application/x-vorn-oxml" for an object and
// "application/x-vorn-cxml" for anything else.
//
// One palette exists at most: Library::shared() answers it, constructing it on first
// use (hidden; the caller shows it) and loading the palette project once. Closing it
// only hides it, unless the application is quitting.
//
// FloatingPalette is what the palette and the inspector share: a tool window that hides
// on close while the application runs, placed from four preference keys read with their
// defaults and never written back.

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dictionary.h"
#include "model/model_fwd.h"

class QMimeData;
class QWindow;
class QListWidget;
class QPainter;

namespace vorn {

// The private drag types of palette rows.
inline constexpr const char* objectDragType = "application/x-vorn-oxml";
inline constexpr const char* classDragType = "application/x-vorn-cxml";

}  // namespace vorn

class FloatingPalette : public QWidget {
    Q_OBJECT
public:
    // The application sets this before it closes its windows to quit; from then on a
    // close request really closes a palette.
    static void setApplicationQuitting(bool quitting);
    static bool applicationQuitting();

    // The window's close request: hides the window and answers true (cancel the close)
    // unless the application is quitting.
    bool Event_CancelClose(bool appQuitting);

    // Applies "<prefix>Visible", "<prefix>Left", "<prefix>Top" and "<prefix>Height" from
    // prefs (nullptr: every default). A missing key takes its default; a missing left
    // takes defaultLeft() (nothing is written back).
    void applyPreferences(const vorn::DictionaryPtr& prefs);

    // Keeps the palette above the application's ordinary windows, window among them, which
    // the user works in now; below a window opened over the palettes to be read while that
    // has the focus. The palette is transient for none of them, so minimising one leaves it
    // on the screen. Called whenever a window of the application takes the focus.
    void floatAbove(QWindow* window);

protected:
    FloatingPalette(const char* preferencePrefix, int width, int height);

    virtual int defaultLeft() const = 0;
    virtual bool defaultVisible() const { return true; }
    virtual int defaultHeight() const = 0;

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Escape gives the keyboard back to the project window the user worked in last; the
    // palette stays where it is.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string prefix_;
    bool floating_ = true;
    QPointer<QWindow> lastFocusWindow_;  // the ordinary window that had the focus last
};

class Library : public FloatingPalette {
    Q_OBJECT
public:
    // The palette, constructed (hidden) on first use.
    static Library* shared();
    // The palette when it exists, without constructing it.
    static Library* existing();
    // The width it opens at: a window manager's frame then shows its whole title.
    static constexpr int defaultWidth = 410;

    ~Library() override;

    // Where the palette project is looked for: "Pallet.vornproject" in the folder that
    // holds the application when an item of that name is there (whatever its kind),
    // otherwise in the bundle's "Contents" folder.
    static std::filesystem::path palettePackage();

    QListWidget* Listbox1 = nullptr;
    std::shared_ptr<VornDocCore::Document> mainDocument;

    // The element a row stands for (nullptr outside the rows).
    VornDocCore::ElementPtr rowElement(int row) const;
    int rowCount() const { return static_cast<int>(rows_.size()); }

    // Fills the rows from the loaded palette project.
    void mainDocument_documentLoaded();
    // Starts a drag of row: sets the dragged element and answers the drag data (nullptr
    // for a row that does not exist). Also remembers the row's rectangle and the point
    // inside it where the drag was taken (hotSpot), for the drop's rectangle.
    QMimeData* Listbox1_DragRow(int row, QPoint hotSpot = QPoint());
    // Return or Space on a row: adds its object into the class in front in the last
    // active project window, as a drag of the row onto that class's designer does, and
    // says what to open when there is no such class. Answers whether it was added.
    bool Listbox1_AddRow(int row);
    // What a row says it makes: "<superclass> - <its name in words>", such as
    // "NSButton - Check Box" for the object "checkBox"; a row that is no object adds its
    // type ("NSWindow - Window class").
    static QString rowCaption(const VornDocCore::ElementPtr& element);
    // Paints one row into a cell of the given size; answers true (the list draws no
    // background or highlight of its own).
    bool Listbox1_CellBackgroundPaint(QPainter& g, int row, int column, const QSize& cell);

    // The rectangle of the row last dragged (in the list) and the point of it held by
    // the pointer: a drop target places the dropped object at (drop point - hot spot)
    // with the row's size.
    static QRect lastDragRowRect();
    static QPoint lastDragHotSpot();

protected:
    int defaultLeft() const override { return 0; }
    int defaultHeight() const override { return 546; }
    void resizeEvent(QResizeEvent* event) override;

private:
    Library();
    void Event_Open();
    QPixmap rowIcon(const VornDocCore::ElementPtr& element) const;

    std::vector<VornDocCore::ElementPtr> rows_;
};
