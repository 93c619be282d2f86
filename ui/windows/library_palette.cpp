#include "ui/windows/library_palette.h"

#include <QAction>
#include <QCloseEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include "document/project_package.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "foundation/folder_item_extends.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"
#include "ui/app_services.h"
#include "ui/editors/editor_controls.h"
#include "ui/menus/menu_bar.h"
#include "ui/pictures/app_pictures.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/qt_picture_loader.h"
#include "ui/platform/window_stacking.h"
#include "ui/windows/application_folders.h"
#include "ui/windows/project_window.h"
#include "ui/views/focus_frame.h"

using VornDocCore::ElementPtr;
using vorn::Variant;

// ---- FloatingPalette ---------------------------------------------------------------

namespace {

bool quittingFlag = false;

}  // namespace

void FloatingPalette::setApplicationQuitting(bool quitting) { quittingFlag = quitting; }
bool FloatingPalette::applicationQuitting() { return quittingFlag; }

FloatingPalette::FloatingPalette(const char* preferencePrefix, int width, int height)
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      prefix_(preferencePrefix)
{
    resize(width, height);
    // The menu's shortcuts reach the palette too, which shows no menu bar of its own.
    for (QAction* item : vorn::MenuBar1::shared().items())
        if (!item->isSeparator()) addAction(item);
    // A palette floats over the windows the user works in, and belongs to none of them: a
    // window minimised takes no palette along.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &FloatingPalette::floatAbove);
}

void FloatingPalette::floatAbove(QWindow* window)
{
    // Focus back in the ordinary window that had it last, from one of its menus or
    // dialogs: the palette stays where it is, below a window opened over it meanwhile.
    const bool returned = window && window == lastFocusWindow_;
    if (!window || window->type() == Qt::Window) lastFocusWindow_ = window;
    // Only an ordinary window: not a palette, dialog, menu or tooltip. A window the user
    // opened over the palettes to read stays above them while it has the focus.
    if (!window || window->type() != Qt::Window) return;
    if (!windowHandle()) create();
    floating_ = !vorn::opensAbovePalettes(window);
    vorn::floatOverApplication(*windowHandle(), floating_);
    // A window manager that raised the window on the click that activated it restacks
    // the palettes only when asked.
    if (floating_ && isVisible() && !returned) raise();
    // The window opened over the palettes was put below them while they still floated.
    if (!floating_ && !returned) window->raise();
}

void FloatingPalette::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window system is told of the window after this event, with Qt's own stacking
    // hint: the palette's follows once it is there.
    QTimer::singleShot(0, this, [this] {
        if (windowHandle() && isVisible()) vorn::floatOverApplication(*windowHandle(), floating_);
    });
}

void FloatingPalette::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (VornProjectWindow* window = vorn::appServices().lastActiveProjectWindow(); window && window->isVisible()) {
            window->raise();
            window->activateWindow();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool FloatingPalette::Event_CancelClose(bool appQuitting)
{
    if (appQuitting) return false;
    hide();
    return true;
}

void FloatingPalette::closeEvent(QCloseEvent* event)
{
    if (Event_CancelClose(applicationQuitting()))
        event->ignore();
    else
        event->accept();
}

void FloatingPalette::applyPreferences(const vorn::DictionaryPtr& prefs)
{
    auto read = [&](const char* suffix) -> Variant {
        const Variant key(prefix_ + suffix);
        return prefs && prefs->hasKey(key) ? prefs->value(key) : Variant();
    };
    const Variant visible = read("Visible"), left = read("Left"), top = read("Top"), height = read("Height");
    const int x = left.isNil() ? defaultLeft() : static_cast<int>(left.toInt64());
    const int y = top.isNil() ? 100 : static_cast<int>(top.toInt64());
    const int h = height.isNil() ? defaultHeight() : static_cast<int>(height.toInt64());
    resize(width(), h);
    move(x, y);
    setVisible(visible.isNil() ? defaultVisible() : visible.toBool());
}

// ---- the palette's list --------------------------------------------------------------

namespace {

QPointer<Library> sharedPalette;
QRect dragRowRect;
QPoint dragHotSpot;

// Every row is painted by the palette: no background, no selection highlight.
class PaletteRowDelegate : public QStyledItemDelegate {
public:
    explicit PaletteRowDelegate(Library* palette) : QStyledItemDelegate(palette), palette_(palette) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        painter->translate(option.rect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
        painter->setFont(option.font);
        palette_->Listbox1_CellBackgroundPaint(*painter, index.row(), 0, option.rect.size());
        // The row the arrow keys stand on, while the list has the keyboard.
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.color(QPalette::Active, QPalette::Highlight), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRectF(1, 1, option.rect.width() - 2, option.rect.height() - 2));
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), 60);
    }

private:
    Library* palette_;
};

class PaletteList : public QListWidget {
public:
    PaletteList(Library* palette, QWidget* parent) : QListWidget(parent), palette_(palette) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        const bool adds = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        if (adds && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentRow() >= 0) {
            palette_->Listbox1_AddRow(currentRow());
            return;
        }
        QListWidget::keyPressEvent(event);
    }
    void startDrag(Qt::DropActions) override
    {
        const int row = currentRow();
        const QPoint hotSpot = viewport()->mapFromGlobal(QCursor::pos()) - visualRect(model()->index(row, 0)).topLeft();
        QMimeData* data = palette_->Listbox1_DragRow(row, hotSpot);
        if (!data) return;
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const QRect rect = visualRect(model()->index(row, 0));
        drag->setPixmap(viewport()->grab(rect));
        drag->setHotSpot(hotSpot);
        drag->exec(Qt::CopyAction);
    }

private:
    Library* palette_;
};

}  // namespace

// ---- Library -------------------------------------------------------------------------

namespace {

// The palette's document tells its window when it has loaded.
class PaletteDocument : public VornDocCore::Document {
public:
    explicit PaletteDocument(Library* window) : window_(window) {}

protected:
    void documentLoaded() override
    {
        if (window_) window_->mainDocument_documentLoaded();
    }

private:
    QPointer<Library> window_;
};

}  // namespace

Library* Library::shared()
{
    if (!sharedPalette) sharedPalette = new Library;
    return sharedPalette;
}

Library* Library::existing() { return sharedPalette; }

// As wide as a window manager's frame needs to show the whole title (the application's name
// follows it there) in the bold title fonts desktops use, beside its icon and buttons. Where
// the room beside a project window is less, the application opens it there narrower.
Library::Library() : FloatingPalette("LibraryWindow", defaultWidth, 546)
{
    setWindowTitle("Library (Cocoa, Not iOS, yet)");
    setMinimumSize(64, 64);
    setAttribute(Qt::WA_DeleteOnClose);

    auto document = std::make_shared<PaletteDocument>(this);
    document->projectSaveType = "database";
    document->saveable = true;
    document->recordUndoRedo = true;
    mainDocument = document;

    auto* list = new PaletteList(this, this);
    Listbox1 = list;
    list->setGeometry(rect());
    list->setFont(vorn::editors::systemFont11());
    list->setFrameShape(QFrame::NoFrame);
    // The keyboard reaches the list (Window > Library); the arrows walk its rows.
    list->setFocusPolicy(Qt::StrongFocus);
    vorn::showFocusFrame(list);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragOnly);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new PaletteRowDelegate(this));

    Event_Open();
}

Library::~Library()
{
    rows_.clear();
    mainDocument.reset();
}

void Library::resizeEvent(QResizeEvent* event)
{
    FloatingPalette::resizeEvent(event);
    if (Listbox1) Listbox1->setGeometry(rect());
}

std::filesystem::path Library::palettePackage()
{
    const std::filesystem::path beside = vorn::applicationHolderFolder() / "Pallet.vornproject";
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(beside, ec))) return beside;
    return vorn::applicationContentsFolder() / "Pallet.vornproject";
}

void Library::Event_Open()
{
    const std::filesystem::path package = palettePackage();
    std::error_code ec;
    if (!std::filesystem::is_directory(package, ec)) return;
    VornDocCore::loadProject(*mainDocument, package);
}

void Library::mainDocument_documentLoaded()
{
    ElementPtr root = mainDocument ? mainDocument->root() : nullptr;
    if (!root) return;
    Listbox1->clear();
    rows_.clear();
    const std::int32_t count = root->childElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        ElementPtr child = root->childElement(i);
        if (!child) continue;
        const std::string type = child->type();
        if (!vorn::equalsIgnoreCase(type, "class") && !vorn::equalsIgnoreCase(type, "object")) continue;
        rows_.push_back(child);
        Listbox1->addItem(new QListWidgetItem(QString()));
    }
}

ElementPtr Library::rowElement(int row) const
{
    if (row < 0 || row >= rowCount()) return nullptr;
    return rows_[static_cast<std::size_t>(row)];
}

namespace {

// The name of the element's first superclass link (its base link, else the first of its
// other links) when that link holds a name; empty when there is no link or it holds the
// class element itself.
std::string superName(const ElementPtr& element)
{
    auto link = element->superClassBaseNode();
    if (!link) {
        auto supers = element->listForReading("supers");
        if (supers) link = supers->firstitem().as<VornDocCore::superClassAssociation>();
    }
    if (!link || !link->value.isText()) return {};
    return link->value.toString();
}

QPixmap pictureIn(const std::filesystem::path& folder, const std::string& fileName)
{
    auto picture = FolderItemExtends::imageWithPath(vorn::FileItem(folder / fileName));
    if (!picture) return {};
    return QPixmap::fromImage(vorn::imageOf(picture.get()));
}

}  // namespace

QString Library::rowCaption(const ElementPtr& element)
{
    if (!element) return {};
    // The name in words: split where a capital follows a small letter, each word capitalised.
    QString words;
    const QString name = QString::fromStdString(element->name());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i].isUpper() && name[i - 1].isLower()) words += ' ';
        words += i == 0 || words.endsWith(' ') ? name[i].toUpper() : name[i];
    }
    if (!vorn::equalsIgnoreCase(element->type(), "object")) words += " " + QString::fromStdString(element->type());
    return QString::fromStdString(superName(element)) + " - " + words;
}

QPixmap Library::rowIcon(const ElementPtr& element) const
{
    const std::filesystem::path folder = mainDocument ? mainDocument->file : std::filesystem::path();
    if (!folder.empty()) {
        QPixmap own = pictureIn(folder, element->name() + ".png");
        if (!own.isNull()) return own;
        QPixmap ofSuper = pictureIn(folder, superName(element) + ".png");
        if (!ofSuper.isNull()) return ofSuper;
    }
    return vorn::resources::blue_box();
}

bool Library::Listbox1_CellBackgroundPaint(QPainter& g, int row, int, const QSize& cell)
{
    ElementPtr element = rowElement(row);
    if (!element) return true;
    const int W = cell.width(), H = cell.height();

    const QPixmap icon = rowIcon(element);
    if (!icon.isNull()) {
        const double w = icon.width(), h = icon.height();
        g.drawPixmap(static_cast<int>(30.0 - w / 2.0), static_cast<int>(H / 2.0 - h / 2.0), icon);
    }

    // The caption, wrapped to W - 75 from x 60, its first baseline at y 20.
    const QString caption = rowCaption(element);
    g.setPen(QColor(0, 0, 0));
    QTextLayout layout(caption, g.font(), g.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, W - 75));
        if (first) y = 20.0 - line.ascent();
        first = false;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    layout.draw(&g, QPointF(60, 0));

    g.setPen(QColor(200, 200, 200));
    g.drawLine(0, H - 1, W, H - 1);
    return true;
}

QMimeData* Library::Listbox1_DragRow(int row, QPoint hotSpot)
{
    ElementPtr element = rowElement(row);
    if (!element) return nullptr;
    vorn::appServices().setDraggedItem(element);
    auto* data = new QMimeData;
    const bool isObject = vorn::equalsIgnoreCase(element->type(), "object");
    data->setData(isObject ? vorn::objectDragType : vorn::classDragType, QByteArray::fromStdString(element->name()));
    dragRowRect = Listbox1->visualItemRect(Listbox1->item(row));
    dragHotSpot = hotSpot;
    return data;
}

bool Library::Listbox1_AddRow(int row)
{
    const ElementPtr element = rowElement(row);
    if (!element) return false;
    VornProjectWindow* window = vorn::appServices().lastActiveProjectWindow();
    vorn::appServices().setDraggedItem(element);
    if (window && window->isVisible() && window->addDraggedItemToFrontClass()) return true;
    const std::string caption = rowCaption(element).toStdString();
    vorn::dialogs().inform(this, "There is no view or window class in front to add \"" + caption + "\" to.",
                           "Open a view or window class in a project window, then choose the row again.");
    return false;
}

QRect Library::lastDragRowRect() { return dragRowRect; }
QPoint Library::lastDragHotSpot() { return dragHotSpot; }
