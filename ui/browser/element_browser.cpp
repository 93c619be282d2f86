#include "ui/browser/element_browser.h"
#include "ui/browser/element_clipboard.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QUrl>
#include <algorithm>
#include <array>

#include "foundation/ci_text.h"
#include "foundation/folder_item_extends.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_icons.h"
#include "model/element_store.h"
#include "model/file_store.h"
#include "model/super_tree.h"
#include "ui/app_services.h"
#include "ui/browser/element_removal.h"
#include "ui/browser/file_launcher.h"
#include "ui/editors/list_box.h"
#include "ui/pictures/app_pictures.h"
#include "ui/views/element_picker.h"

using VornDocCore::DocumentPtr;
using VornDocCore::Element;
using VornDocCore::ElementPtr;
using vorn::Variant;

namespace {

constexpr int RowHeight = 22;
// Set on a row once its icon has been looked up, so a missing picture is not looked
// for at every painting.
constexpr int IconLookedUpRole = Qt::UserRole + 40;

const char* const ExpandedAttribute = "un.d_eB";

// Files of these kinds open in the desktop's application instead of an editor tab.
constexpr std::array<const char*, 7> DesktopOpenedExtensions{"nib", "xib", "png", "jpg", "jpeg", "html", "app"};

QString rowText(Element& element)
{
    std::string text = element.objectiveCname();
    if (text.empty()) text = element.name();
    return QString::fromStdString(text);
}

// For a stored element whose children were not read yet: how many child references its
// rows hold, when the store has them at hand (read with its attributes). Reads nothing.
std::optional<std::size_t> storedChildCountAtHand(Element& element)
{
    if (element.elementsLoaded || !element.isInDatabase) return std::nullopt;
    const DocumentPtr doc = element.mainDocument();
    if (!doc || !doc->masterDatabase) return std::nullopt;
    return doc->masterDatabase->storedChildCount(element);
}

bool opensOnDesktop(const std::filesystem::path& file)
{
    const std::string extension = FolderItemExtends::Extension(vorn::FileItem(file));
    for (const char* kind : DesktopOpenedExtensions)
        if (vorn::equalsIgnoreCase(extension, kind)) return true;
    return false;
}

}  // namespace

ElementRowPaint elementRowPaint(const ElementPtr& element, int listWidth, int cellTop, int cellHeight)
{
    ElementRowPaint paint;
    if (!element) return paint;
    try {
        if (element->disconnectedFromDefinition()) paint.textColour = QColor(255, 0, 0);
        const int top = cellTop + whole(cellHeight / 2.0 - 8);
        // The Mac OS X badge sits left of the iOS one when an element has both.
        if (element->platformHas("Mac OS X")) paint.badges.push_back({"MacOSX_16.png", QPoint(listWidth - 52, top)});
        if (element->platformHas("Apple iOS")) paint.badges.push_back({"iPhone_16.png", QPoint(listWidth - 26, top)});
    } catch (const vorn::NilObjectException&) {
        // An element outside any document has no platforms to show.
    }
    return paint;
}

ElementBrowser::ElementBrowser(QWidget* parent) : DatabaseElementInspector(parent)
{
    setBounds(0, 0, 300, 523);
    Listbox1 = new HierarchicalListBox(this);
    Listbox1->setGeometry(0, 0, 300, 523);
    vorn::markElementPicker(Listbox1);
    setEdgeLocks(Listbox1, true, true, true, true);
    QFont font = Listbox1->font();
    font.setPixelSize(11);
    Listbox1->setFont(font);
    Listbox1->setHeadings({"Files"});
    Listbox1->setColumnWidths("");
    Listbox1->header()->setSectionsMovable(false);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->enableDragReorder = true;
    Listbox1->setFocusPolicy(Qt::StrongFocus);
    showFocus(false);

    auto& h = Listbox1->handlers;
    h.change = [this] { Listbox1_Change(); };
    h.doubleClick = [this] { Listbox1_DoubleClick(); };
    h.expandRow = [this](int row) { Listbox1_ExpandRow(row); };
    h.collapseRow = [this](int row) { Listbox1_CollapseRow(row); };
    h.dragReorderRows = [this](int position, int parentRow) { return Listbox1_DragReorderRows(position, parentRow); };
    h.dropObject = [this](const QMimeData* data, int row) { return Listbox1_DropObject(data, row); };
    h.acceptsDrop = [this](const QMimeData* data, int row) { return acceptsDrop(data, row); };
    h.cellTextPaint = [this](QPainter& g, int row, int column, const QRect& cell) {
        return Listbox1_CellTextPaint(g, row, column, cell);
    };
    h.cellBackgroundPaint = [this](QPainter& g, int row, int column, const QRect& cell) {
        return Listbox1_CellBackgroundPaint(g, row, column, cell);
    };
    // A click on the row already highlighted picks its element again, since the window may
    // have picked another element since (a member in the class browser).
    h.clickHighlighted = [this] { Listbox1_Click(); };
    Listbox1->installEventFilter(this);
}

ElementBrowser::~ElementBrowser()
{
    // The list goes before the members its handlers read.
    if (Listbox1) Listbox1->handlers = ListBoxHandlers();
}

bool ElementBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Listbox1) return DatabaseElementInspector::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        showFocus(true);
        break;
    case QEvent::FocusOut:
        showFocus(false);
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool opens = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // The tree would only announce the row and pass the key on to the window.
        if (opens && Listbox1->listIndex() >= 0) {
            Listbox1_DoubleClick();
            return true;
        }
        // Delete, and Backspace as a Mac keyboard's delete key sends it, remove the row's
        // element; the key goes no further, whether or not the element may go.
        const bool deletes = key->matches(QKeySequence::Delete) ||
                             ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) &&
                              (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
        if (deletes) {
            removeSelectedElement();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return DatabaseElementInspector::eventFilter(watched, event);
}

void ElementBrowser::changeEvent(QEvent* event)
{
    DatabaseElementInspector::changeEvent(event);
    // The selection colours are made from the palette: a new one (the desktop's dark
    // mode, say) gives new ones.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) && Listbox1)
        showFocus(Listbox1->hasFocus());
}

void ElementBrowser::showFocus(bool focused)
{
    QPalette colours = Listbox1->palette();
    const QPalette standard = palette();
    QColor highlight = standard.color(QPalette::Active, QPalette::Highlight);
    QColor highlightedText = standard.color(QPalette::Active, QPalette::HighlightedText);
    if (!focused) {
        const QColor base = standard.color(QPalette::Active, QPalette::Base);
        highlight = base.lightness() > 128 ? base.darker(125) : base.lighter(180);
        highlightedText = standard.color(QPalette::Active, QPalette::Text);
    }
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, highlight);
        colours.setColor(group, QPalette::HighlightedText, highlightedText);
    }
    Listbox1->setPalette(colours);
}

void ElementBrowser::showDocument(const DocumentPtr& document)
{
    openElement(document ? document->root() : nullptr, document);
}

void ElementBrowser::openEvent()
{
    acceptableMemberTypesMA = std::make_shared<VornAppCore::VornArray>();
    std::size_t start = 0;
    while (start <= acceptableMemberTypes.size()) {
        std::size_t end = acceptableMemberTypes.find(',', start);
        if (end == std::string::npos) end = acceptableMemberTypes.size();
        // Fields are taken as they are: spaces are part of the kind.
        if (end > start) acceptableMemberTypesMA->append(Variant(acceptableMemberTypes.substr(start, end - start)));
        start = end + 1;
    }
    View::openEvent();
}

void ElementBrowser::openElementEvent(const ElementPtr& element)
{
    // The filter is read when the view opens; a host that shows an element first opens it.
    if (!isOpen()) open();
    Listbox1->setUpdatesEnabled(false);
    Listbox1->deleteAllRows();
    if (element) addRow(element);
    Listbox1->setUpdatesEnabled(true);
}

ElementPtr ElementBrowser::rowElement(int row) const
{
    return Listbox1->rowTag(row).as<Element>();
}

int ElementBrowser::rowOf(const ElementPtr& element) const
{
    if (!element) return -1;
    const int count = Listbox1->rowCount();
    for (int row = 0; row < count; ++row)
        if (rowElement(row) == element) return row;
    return -1;
}

void ElementBrowser::addRow(const ElementPtr& element, const QIcon& picture)
{
    if (!element) return;
    const int row = element->isInFileStore ? Listbox1->addRow(QString::fromStdString(element->name()))
                                           : Listbox1->addFolder(rowText(*element));
    if (QTreeWidgetItem* item = Listbox1->itemAt(row)) item->setSizeHint(0, QSize(0, RowHeight));
    if (!picture.isNull()) Listbox1->setRowPicture(row, picture);
    Listbox1->setRowTag(row, Variant(element));
    showTriangle(row, *element);
    if (element->attributeValue(ExpandedAttribute).toBool() && Listbox1->isFolder(row)) Listbox1->setExpanded(row, true);
}

void ElementBrowser::showTriangle(int row, Element& element)
{
    QTreeWidgetItem* item = Listbox1->itemAt(row);
    if (!item || !Listbox1->isFolder(row)) return;
    // A stored element whose children were not read yet has its triangle while its rows
    // name any child: reading them to see which the tree lists would read the rows below
    // every row shown, the whole project at opening. Expanding it settles the triangle.
    if (const auto stored = storedChildCountAtHand(element); stored && *stored > 0) {
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        return;
    }
    bool children = false;
    for (std::int32_t i = 0; i < element.childElementCount() && !children; ++i)
        if (const ElementPtr child = element.childElement(i)) children = listed(*child);
    item->setChildIndicatorPolicy(children ? QTreeWidgetItem::ShowIndicator
                                           : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool ElementBrowser::listed(Element& child) const
{
    if (!acceptableMemberTypesMA || acceptableMemberTypesMA->count() == 0) return true;
    // A host that empties the filter text lifts the filter for every later expansion.
    if (acceptableMemberTypes.empty()) return true;
    return acceptableMemberTypesMA->hasObject(Variant(child.type()));
}

void ElementBrowser::Listbox1_ExpandRow(int row)
{
    const ElementPtr element = rowElement(row);
    if (!element) return;
    element->setAttributeValue(ExpandedAttribute, Variant(true));
    // The rows shown ask for their children, which makes each class's inherited members
    // from its super tree: the classes of one chain share the walks of theirs.
    const VornDocCore::SuperTreeMemoScope sharedSuperTrees;
    std::vector<ElementPtr> children;
    const std::int32_t count = element->childElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const ElementPtr child = element->childElement(i);
        if (child && listed(*child)) children.push_back(child);
    }
    if (sortedByName) {
        auto key = [](const ElementPtr& e) { return std::pair(vorn::lowerAscii(e->name()), vorn::lowerAscii(e->type())); };
        std::stable_sort(children.begin(), children.end(),
                         [&](const ElementPtr& a, const ElementPtr& b) { return key(a) < key(b); });
        children.erase(std::unique(children.begin(), children.end(),
                                   [&](const ElementPtr& a, const ElementPtr& b) { return key(a) == key(b); }),
                       children.end());
    }
    for (const ElementPtr& child : children) addRow(child);
    // Its children are read now: the triangle shows whether the tree lists any.
    showTriangle(row, *element);
}

void ElementBrowser::Listbox1_CollapseRow(int row)
{
    if (const ElementPtr element = rowElement(row)) element->setAttributeValue(ExpandedAttribute, Variant(false));
}

void ElementBrowser::reportSelection(const ElementPtr& element, bool open)
{
    // A project window passes the document's report on to the application; a document
    // without a window does not, and then the browser tells the application itself, so
    // the inspector hears of every selection once.
    bool passedOn = false;
    const int listener = vorn::appServices().addSelectionObserver(
        [&passedOn](const VornDocCore::NodePtr&, std::int32_t) { passedOn = true; });
    QPointer<ElementBrowser> alive(this);
    if (const DocumentPtr document = element->mainDocument()) document->invoke_selectElement(element, open, -1);
    vorn::appServices().removeObserver(listener);
    if (!passedOn) vorn::appServices().elementSelected(element, -1);
    if (alive) selectedElement = element;
}

void ElementBrowser::Listbox1_Change()
{
    if (refreshing) return;
    const ElementPtr element = rowElement(Listbox1->listIndex());
    if (!element) {
        selectedElement = nullptr;
        return;
    }
    reportSelection(element, false);
}

void ElementBrowser::Listbox1_Click()
{
    if (refreshing) return;
    if (const ElementPtr element = rowElement(Listbox1->listIndex())) reportSelection(element, false);
}

void ElementBrowser::Listbox1_DoubleClick()
{
    if (refreshing) return;
    const ElementPtr element = rowElement(Listbox1->listIndex());
    if (!element) {
        selectedElement = nullptr;
        return;
    }
    if (!element->file.empty() && opensOnDesktop(element->file)) {
        vorn::launchFile(element->file);
        return;
    }
    reportSelection(element, true);
}

bool ElementBrowser::removeSelectedElement()
{
    if (refreshing) return false;
    const ElementPtr element = rowElement(Listbox1->listIndex());
    if (!vorn::removableElement(element)) return false;
    const ElementPtr parent = element->parentElement();
    const int before = refreshes_;
    QPointer<ElementBrowser> alive(this);
    if (!vorn::askAndRemoveElement(window(), element)) return false;
    if (!alive) return true;
    refreshAfterChange(parent, before);
    // The parent's row takes the selection, so that the window and the inspector no
    // longer show an element that has left the project.
    const int row = rowOf(parent);
    if (row >= 0) {
        Listbox1->setListIndex(row);
        if (selectedElement != parent) reportSelection(parent, false);
    }
    return true;
}

void ElementBrowser::refreshAfterChange(const ElementPtr& element, int refreshesBefore)
{
    if (refreshes_ == refreshesBefore) refreshElement(element);
}

bool ElementBrowser::Listbox1_DragReorderRows(int /*newPosition*/, int parentRow)
{
    // Both elements are read before any row goes, so the drop lands where it was aimed.
    const int draggedRow = Listbox1->listIndex();
    const ElementPtr dragged = rowElement(draggedRow);
    const ElementPtr target = rowElement(parentRow);
    if (!dragged || !target || !Listbox1->isFolder(parentRow) || target->isInFileStore) return false;
    // Onto itself or into its own subtree would make the tree a circle.
    if (target->isSelfOrAncestor(dragged.get())) return false;
    // Into its own parent: nothing moves, and the row stays where it is.
    if (dragged->parentElement() == target) return false;
    const int before = refreshes_;
    Listbox1->removeRow(draggedRow);
    target->addChildElement(dragged, true);
    refreshAfterChange(target, before);
    // The moved element keeps the highlight, in its folder opened for it; the row that
    // took its place in the list does not.
    revealElement(dragged);
    return false;
}

ElementPtr ElementBrowser::droppedMember(const QMimeData* data, int row) const
{
    if (!data || !data->hasFormat(QString::fromLatin1(vorn::elementClipboard::memberDragType))) return nullptr;
    const ElementPtr member = vorn::appServices().draggedItem();
    const ElementPtr target = rowElement(row);
    if (!member || !target || member->id() != data->data(QString::fromLatin1(vorn::elementClipboard::memberDragType)).toStdString())
        return nullptr;
    // Into another class of the same project: its own class is where it is already.
    if (member->mainDocument() != target->mainDocument() || member->parentElement() == target) return nullptr;
    return vorn::elementClipboard::canHold(target, member) ? member : nullptr;
}

bool ElementBrowser::acceptsDrop(const QMimeData* data, int row) const
{
    // Files are taken anywhere; a member only where it may go.
    if (data && data->hasFormat(QString::fromLatin1(vorn::elementClipboard::memberDragType)))
        return droppedMember(data, row) != nullptr;
    return true;
}

bool ElementBrowser::Listbox1_DropObject(const QMimeData* data, int row)
{
    if (const ElementPtr member = droppedMember(data, row)) {
        // A member dropped on a class moves there as a paste would put it, one undo step.
        const ElementPtr target = rowElement(row);
        const int before = refreshes_;
        vorn::elementClipboard::moveInto(target, member, "Move");
        refreshAfterChange(target, before);
        // The class it landed in keeps the highlight: the tree lists no members.
        revealElement(target);
        vorn::appServices().setDraggedItem(nullptr);
        return true;
    }
    // Only the first item of a drag is taken, and only when it is a file or folder.
    if (!data || !data->hasUrls() || data->urls().isEmpty()) return false;
    const QUrl first = data->urls().first();
    if (!first.isLocalFile()) return false;
    const std::filesystem::path item = first.toLocalFile().toStdString();
    std::error_code error;
    if (!std::filesystem::exists(item, error)) return false;
    const ElementPtr parent = selectedElement;
    if (!parent) return false;
    const ElementPtr element = VornDocCore::openFileAsElement(item, parent, parent->mainDocument());
    if (!element) return false;
    element->setActionOnSave("copyIn");
    const int before = refreshes_;
    parent->addChildElement(element, true);
    refreshAfterChange(parent, before);
    return true;
}

bool ElementBrowser::Listbox1_CellBackgroundPaint(QPainter& /*g*/, int row, int column, const QRect& /*cell*/)
{
    if (column != 0) return true;
    QTreeWidgetItem* item = Listbox1->itemAt(row);
    if (!item || item->data(0, IconLookedUpRole).toBool()) return true;
    const ElementPtr element = rowElement(row);
    if (!element || !item->icon(0).isNull()) return true;
    // Icons are found at a row's first painting, not when rows are made.
    item->setData(0, IconLookedUpRole, true);
    const std::string name = VornDocCore::getSize16IconForElement(element);
    if (name.empty()) return true;
    // The target's picture is the one whose file name differs from its accessor's.
    const QPixmap picture = name == "XcodeGenericTarget"
                                ? vorn::resources::XcodeGenericTarget()
                                : vorn::resources::resourcePicture(QString::fromStdString(name) + ".png");
    if (!picture.isNull()) Listbox1->setRowPicture(row, QIcon(picture));
    return true;
}

bool ElementBrowser::Listbox1_CellTextPaint(QPainter& g, int row, int column, const QRect& cell)
{
    const ElementPtr element = rowElement(row);
    if (!element || column != 0) return false;
    const ElementRowPaint paint = elementRowPaint(element, Listbox1->viewport()->width(), cell.top(), cell.height());
    // Badges are drawn over the row (its selection included), right-aligned in the list.
    for (const ElementRowPaint::Badge& badge : paint.badges) {
        const QPixmap picture = vorn::resources::resourcePicture(badge.picture);
        if (!picture.isNull()) g.drawPixmap(badge.topLeft, picture);
    }
    if (!paint.textColour) return false;

    const QTreeWidgetItem* item = Listbox1->itemAt(row);
    QStyleOptionViewItem option;
    option.initFrom(Listbox1);
    option.widget = Listbox1;
    option.rect = cell;
    option.font = Listbox1->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.text = item ? item->text(0) : QString();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (item && !item->icon(0).isNull()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = item->icon(0);
        option.decorationSize = Listbox1->iconSize().isValid() ? Listbox1->iconSize() : QSize(16, 16);
    }
    const QRect textRect = Listbox1->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, Listbox1);
    g.setPen(*paint.textColour);
    g.setFont(option.font);
    g.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               option.fontMetrics.elidedText(option.text, Qt::ElideRight, textRect.width()));
    return true;
}

void ElementBrowser::refreshElement(const ElementPtr& element)
{
    ++refreshes_;
    const ElementPtr remembered = rowElement(Listbox1->listIndex());
    QScopedValueRollback<bool> guard(refreshing, true);
    const int count = Listbox1->rowCount();
    for (int row = 0; row < count; ++row) {
        if (!element || rowElement(row) != element) continue;
        Listbox1->setCell(row, 0, rowText(*element));
        showTriangle(row, *element);
        if (Listbox1->expanded(row)) {
            // Lists the children again from the model.
            Listbox1->setExpanded(row, false);
            Listbox1->setExpanded(row, true);
            break;
        }
    }
    if (remembered) selectElement(remembered);
    if (remembered && rowOf(remembered) < 0) highlightWhereItWent(remembered);
}

void ElementBrowser::highlightWhereItWent(const ElementPtr& element)
{
    // The selected element keeps the highlight where it went, in a closed folder too;
    // one that left the project hands it to the nearest element above it still there,
    // so that no other element's row takes it by its place in the list. Once the change
    // is over: a move takes the element out before it puts it in.
    highlightFollowUp_ = element;
    if (highlightFollowUpPending_) return;
    highlightFollowUpPending_ = true;
    QTimer::singleShot(0, this, [this] {
        highlightFollowUpPending_ = false;
        const ElementPtr gone = highlightFollowUp_.lock();
        highlightFollowUp_.reset();
        if (gone && rowOf(gone) < 0) revealElement(vorn::nearestInProject(gone));
    });
}

void ElementBrowser::revealElement(const ElementPtr& element)
{
    if (!element) return;
    // The host already shows the element as selected: no selection is reported.
    QScopedValueRollback<bool> guard(refreshing, true);
    std::vector<ElementPtr> closed;  // the element and its ancestors without a row
    ElementPtr shown = element;
    while (shown && rowOf(shown) < 0) {
        closed.push_back(shown);
        shown = shown->parentElement();
    }
    if (!shown) return;
    for (auto inner = closed.rbegin(); inner != closed.rend(); ++inner) {
        const int row = rowOf(shown);
        if (row < 0) return;
        if (!Listbox1->expanded(row)) Listbox1->setExpanded(row, true);
        shown = *inner;
    }
    selectElement(element);
}

void ElementBrowser::selectElement(const ElementPtr& element)
{
    const int row = element ? rowOf(element) : -1;
    if (row >= 0) Listbox1->setListIndex(row);
}
