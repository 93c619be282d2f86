/*
 * Presents a QTreeWidget as a list of numbered rows: rows_ caches the tree's items in depth-first
 * order, and the row numbers used by setters and handlers index that cache, so a change of
 * structure must invalidate or repair it before the next lookup. Setters work inside a QuietScope,
 * which keeps the change signals from being taken for the user's actions; those reach the owner
 * through handlers. The hierarchical list has its handler append a row's children while
 * appendParent_ points at that row, and deletes them again on collapse.
 */
#include "ui/editors/list_box.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>

#include "ui/editors/editor_controls.h"
#include "ui/platform/popup_menu_extends.h"  // declares vorn::Variant as a Qt meta type

using vorn::Variant;

namespace {

// Tags, editability and check memory are stored in the item under roles of their own, so they move
// with the row and need no table indexed by row number.
constexpr int RowTagRole = Qt::UserRole + 1;
constexpr int CellTagRole = Qt::UserRole + 2;
constexpr int EditableRole = Qt::UserRole + 3;   // absent: the column decides
constexpr int KnownCheckRole = Qt::UserRole + 4;  // the check state last seen
constexpr int FolderRole = Qt::UserRole + 5;

Variant variantOf(const QVariant& q)
{
    // An item that was never tagged holds an invalid QVariant; it comes back as a default Variant.
    return q.canConvert<Variant>() ? q.value<Variant>() : Variant();
}

}  // namespace

// A row whose first cell's text is asked of its list the first time it is read.
class LaterTextItem : public QTreeWidgetItem {
public:
    LaterTextItem() : QTreeWidgetItem(UserType) {}

    QVariant data(int column, int role) const override
    {
        // Other roles must bypass the deferred text: itemTag below calls data() on this same item
        // for the tag, and would otherwise recurse.
        if (!later_ || column != 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QTreeWidgetItem::data(column, role);
        if (!made_) {
            // A row not in a list yet, or not tagged yet, has nothing to ask about.
            const auto* list = qobject_cast<const ListBox*>(treeWidget());
            const Variant tag = ListBox::itemTag(this);
            // Returns without setting made_, so a read that comes too early is not remembered and
            // the text is asked for again later. Without a rowText handler, by contrast, the empty
            // text is kept.
            if (!list || tag.isNil()) return QString();
            if (list->handlers.rowText) text_ = list->handlers.rowText(tag);
            made_ = true;
        }
        return text_;
    }

    void setData(int column, int role, const QVariant& value) override
    {
        const bool replacesLater = later_ && column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole);
        if (replacesLater) {
            // Cleared before the base call because that call announces the change, and a listener
            // reading the cell then must get the stored value, not the deferred one.
            later_ = false;
            text_ = QString();
        }
        QTreeWidgetItem::setData(column, role, value);
        // The cell may have shown a text made for it that equals none it held.
        if (replacesLater) emitDataChanged();
    }

private:
    // Mutable because the first read happens inside the const data() and stores its answer there.
    mutable QString text_;
    mutable bool made_ = false;
    bool later_ = true;
};

// Refuses editors for cells that are not editable, raises cellAction when the user
// ends an edit, and hands painting to the panel's hooks.
class ListBoxDelegate : public QStyledItemDelegate {
public:
    explicit ListBoxDelegate(ListBox* list) : QStyledItemDelegate(list), list_(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const int row = list_->rowOf(list_->itemFromIndex(index));
        // Every row carries Qt's editable flag, so this is where a cell is refused an editor, by
        // its own setting or its column's type.
        if (row < 0 || !list_->cellEditable(row, index.column())) return nullptr;
        // Raised before the editor exists. The view fills the editor after createEditor returns,
        // so text the handler puts in the cell still appears in it.
        if (list_->handlers.editingStart) list_->handlers.editingStart(row, index.column());
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) vorn::editors::takeAnyLength(line);
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* /*model*/, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        const int row = list_->rowOf(list_->itemFromIndex(index));
        if (!line || row < 0) return;
        // The text goes through userEditCell instead of the model, because itemChangedSlot reacts
        // to check states alone and would raise no cellAction for a text.
        list_->userEditCell(row, index.column(), line->text());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Zero means no fixed height, and the style's own measure stands.
        if (list_->defaultRowHeight() > 0) size.setHeight(list_->defaultRowHeight());
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& h = list_->handlers;
        if (h.cellBackgroundPaint || h.cellTextPaint) {
            const int row = list_->rowOf(list_->itemFromIndex(index));
            // The save and restore pairs keep a hook's pen, font or clipping from leaking into the
            // drawing that follows.
            painter->save();
            const bool background = h.cellBackgroundPaint && h.cellBackgroundPaint(*painter, row, index.column(), option.rect);
            painter->restore();
            QStyleOptionViewItem opt = option;
            if (background) opt.backgroundBrush = Qt::NoBrush;
            if (h.cellTextPaint) {
                // Draw everything but the text, then let the hook draw the text.
                initStyleOption(&opt, index);
                // Two copies are needed: the one without text lets the style draw selection, check
                // box and icon, while opt keeps the text for measuring and for the fallback below.
                QStyleOptionViewItem withoutText = opt;
                withoutText.text.clear();
                QStyle* style = opt.widget ? opt.widget->style() : list_->style();
                style->drawControl(QStyle::CE_ItemViewItem, &withoutText, painter, opt.widget);
                painter->save();
                const bool drawn = h.cellTextPaint(*painter, row, index.column(), option.rect);
                painter->restore();
                // A hook that returns false leaves the text to this code. A selected row uses the
                // highlight colour, so a cell's own foreground applies only when it is not
                // selected.
                if (!drawn) {
                    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
                    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                          : QPalette::Text));
                    if (auto fg = index.data(Qt::ForegroundRole); fg.canConvert<QBrush>() &&
                                                                 !(opt.state & QStyle::State_Selected))
                        painter->setPen(fg.value<QBrush>().color());
                    painter->setFont(opt.font);
                    painter->drawText(textRect, int(opt.displayAlignment) | Qt::TextSingleLine,
                                      opt.fontMetrics.elidedText(opt.text, opt.textElideMode, textRect.width()));
                }
                return;
            }
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    ListBox* list_;
};

ListBox::ListBox(QWidget* parent) : QTreeWidget(parent)
{
    delegate_ = new ListBoxDelegate(this);
    setItemDelegate(delegate_);
    setRootIsDecorated(false);
    // Uniform heights let Qt measure one row for the whole list, so every row must be equally
    // tall.
    setUniformRowHeights(true);
    // A double click is reported to the owner or starts an edit; it must not also open or close
    // the row.
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    setColumns(1);
    header()->hide();
    // Rows are dragged only when enableDragReorder is set (see startDrag); drops from
    // outside go to the dropObject handler.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    connect(this, &QTreeWidget::itemChanged, this, &ListBox::itemChangedSlot);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Selection changes made by code are silent here; setListIndex raises its own change
        // afterwards.
        if (quiet_ == 0) changeEvent_();
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // By the time itemClicked arrives the press has already selected the row, so the answer
        // comes from what mousePressEvent recorded. The pointer is cleared before the handler
        // runs, so it serves one click.
        const bool wasHighlighted = item && item == highlightedAtPress_;
        highlightedAtPress_ = nullptr;
        if (wasHighlighted && quiet_ == 0 && handlers.clickHighlighted) handlers.clickHighlighted();
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        doubleClickEvent(rowOf(item));
    });
    // These signals also fire for this class's own insertions, which is why appendItem has to
    // declare the cache valid again after adding its row.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { invalidateRows(); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { invalidateRows(); });
    connect(model(), &QAbstractItemModel::rowsMoved, this, [this] { invalidateRows(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { invalidateRows(); });
    connect(model(), &QAbstractItemModel::layoutChanged, this, [this] { invalidateRows(); });
}

ListBox::~ListBox()
{
    // Rows are deleted by QTreeWidget; nothing may be raised meanwhile.
    ++quiet_;
    // The base destructor runs after this class's members are gone. Signals it emits while
    // deleting rows must not reach the lambdas above, which use quiet_, handlers and the row
    // cache.
    handlers = ListBoxHandlers();
    disconnect(this, nullptr, this, nullptr);
    model()->disconnect(this);
}

void ListBox::setColumns(int count)
{
    // columnTypes_ is resized with the columns: new ones start as Default, and types of dropped
    // columns are forgotten.
    count = std::max(1, count);
    setColumnCount(count);
    columnTypes_.resize(static_cast<std::size_t>(count), ColumnType::Default);
}

void ListBox::setHeadings(const QStringList& headings)
{
    if (headings.isEmpty()) {
        header()->hide();
        return;
    }
    // Grown through setColumns first, because setHeaderLabels would add the columns by itself and
    // leave columnTypes_ too short.
    if (headings.size() > columnCount()) setColumns(int(headings.size()));
    setHeaderLabels(headings);
    header()->show();
}

void ListBox::setColumnWidths(const QString& widths)
{
    const QStringList parts = widths.split(',');
    header()->setStretchLastSection(false);
    bool stretched = false;
    for (int c = 0; c < columnCount(); ++c) {
        // An entry that is missing, negative or not a whole number makes its column stretch.
        // "40,*,60" on three columns gives 40 fixed, the middle taking the rest, and 60 fixed.
        const QString part = c < parts.size() ? parts.at(c).trimmed() : QString();
        bool ok = false;
        const int w = part.toInt(&ok);
        if (ok && w >= 0) {
            header()->setSectionResizeMode(c, QHeaderView::Fixed);
            setColumnWidth(c, w);
        } else {
            header()->setSectionResizeMode(c, QHeaderView::Stretch);
            stretched = true;
        }
    }
    // With every column fixed, the last one takes the spare width so that no gap is left at the
    // right.
    if (!stretched) header()->setStretchLastSection(true);
}

void ListBox::setDefaultRowHeight(int height)
{
    defaultRowHeight_ = std::max(0, height);
    // Uniform rows are measured once; measure them again.
    setUniformRowHeights(false);
    setUniformRowHeights(true);
    doItemsLayout();
}

void ListBox::setColumnType(int column, ColumnType type)
{
    if (column < 0) return;
    if (column >= columnCount()) setColumns(column + 1);
    columnTypes_[static_cast<std::size_t>(column)] = type;
    QuietScope quiet(*this);
    rebuildRows();
    for (QTreeWidgetItem* item : rows_) {
        if (type == ColumnType::CheckBox) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A check state already present is kept. KnownCheckRole is then set to match it, or
            // the next change of the item would look like a click on the box.
            if (!item->data(column, Qt::CheckStateRole).isValid()) item->setCheckState(column, Qt::Unchecked);
            item->setData(column, KnownCheckRole, item->checkState(column) == Qt::Checked);
        }
    }
}

ListBox::ColumnType ListBox::columnType(int column) const
{
    if (column < 0 || column >= int(columnTypes_.size())) return ColumnType::Default;
    return columnTypes_[static_cast<std::size_t>(column)];
}

void ListBox::rebuildRows() const
{
    if (rowsValid_) return;
    rows_.clear();
    // An explicit stack keeps a deep tree from using up the call stack. Pushing last to first
    // makes rows pop in display order: A with children a1 and a2, then B, become rows 0, 1, 2 and
    // 3. Children of closed rows are counted too.
    std::vector<QTreeWidgetItem*> stack;
    for (int i = topLevelItemCount() - 1; i >= 0; --i) stack.push_back(topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        rows_.push_back(item);
        for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
    }
    rowsValid_ = true;
}

int ListBox::rowCount() const
{
    rebuildRows();
    return int(rows_.size());
}

QTreeWidgetItem* ListBox::itemAt(int row) const
{
    rebuildRows();
    if (row < 0 || row >= int(rows_.size())) return nullptr;
    return rows_[static_cast<std::size_t>(row)];
}

int ListBox::rowOf(const QTreeWidgetItem* item) const
{
    if (!item) return -1;
    rebuildRows();
    // A linear search, so calling this for every row of a long list costs quadratic time. The
    // number holds until rows are next added, removed or moved.
    const auto it = std::find(rows_.begin(), rows_.end(), item);
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

QTreeWidgetItem* ListBox::makeItem(const QStringList& texts) { return prepareItem(new QTreeWidgetItem(texts)); }

QTreeWidgetItem* ListBox::prepareItem(QTreeWidgetItem* item)
{
    // Replaces the flags wholesale, so the checkable flag has to be added after it.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                   Qt::ItemIsDropEnabled);
    for (int c = 0; c < int(columnTypes_.size()); ++c) {
        if (columnTypes_[static_cast<std::size_t>(c)] == ColumnType::CheckBox) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(c, Qt::Unchecked);
            item->setData(c, KnownCheckRole, false);
        }
    }
    return item;
}

int ListBox::addRow(const QStringList& texts) { return appendItem(makeItem(texts)); }

// Until setRowTag or fillRow tags the new row, its first cell reads as empty.
int ListBox::addRowTextLater() { return appendItem(prepareItem(new LaterTextItem)); }

int ListBox::appendItem(QTreeWidgetItem* item)
{
    QuietScope quiet(*this);
    // The new row's flat index, found before the rows change: it follows the subtree of
    // the parent's last child (or the parent itself). Keeping the flat rows up to date
    // here makes appending n rows linear instead of rebuilding them n times.
    rebuildRows();
    int at = int(rows_.size());
    if (appendParent_) {
        QTreeWidgetItem* anchor =
            appendParent_->childCount() > 0 ? appendParent_->child(appendParent_->childCount() - 1) : appendParent_;
        // Rows are mostly appended one after the other under one parent: the anchor is
        // then the row added last, whose place is known.
        const bool hinted = lastAddedAt_ < rows_.size() && rows_[lastAddedAt_] == anchor;
        const auto found = hinted ? rows_.begin() + static_cast<std::ptrdiff_t>(lastAddedAt_)
                                  : std::find(rows_.begin(), rows_.end(), anchor);
        if (found != rows_.end()) {
            // All descendants of the anchor lie between it and the new place. With rows A, a1, B
            // and A as parent, the anchor a1 is at 1 with nothing below, so the new row gets 1 + 1
            // + 0 = 2, just before B.
            int below = 0;
            std::vector<const QTreeWidgetItem*> stack{anchor};
            while (!stack.empty()) {
                const QTreeWidgetItem* next = stack.back();
                stack.pop_back();
                below += next->childCount();
                for (int i = 0; i < next->childCount(); ++i) stack.push_back(next->child(i));
            }
            at = int(found - rows_.begin()) + 1 + below;
        } else {
            // The parent is not among this list's rows; minus one leads to a full rebuild below.
            at = -1;
        }
    }
    if (appendParent_) appendParent_->addChild(item);
    else addTopLevelItem(item);
    last_ = item;
    if (at < 0) {
        invalidateRows();
        return rowOf(item);
    }
    // Adding the item signalled rowsInserted and made the cache stale. It lacks exactly this one
    // entry, so inserting it makes the cache correct again without a walk of the tree.
    rows_.insert(rows_.begin() + at, item);
    rowsValid_ = true;
    lastAddedAt_ = static_cast<std::size_t>(at);
    return at;
}

int ListBox::insertRow(int position, const QStringList& texts)
{
    QuietScope quiet(*this);
    QTreeWidgetItem* item = makeItem(texts);
    // The position is a flat row index; the new row takes that row's place among its
    // siblings, or goes last at the top when the position is past the end.
    QTreeWidgetItem* at = itemAt(position);
    if (at && at->parent()) at->parent()->insertChild(at->parent()->indexOfChild(at), item);
    else if (at) insertTopLevelItem(indexOfTopLevelItem(at), item);
    else addTopLevelItem(item);
    // An insertion in the middle shifts the rows after it, so the cache is rebuilt when rowOf next
    // needs it.
    invalidateRows();
    last_ = item;
    return rowOf(item);
}

void ListBox::removeRow(int row)
{
    QTreeWidgetItem* item = itemAt(row);
    if (!item) return;
    QuietScope quiet(*this);
    // A removed row takes its children with it; forget any of them as "last added".
    for (QTreeWidgetItem* p = last_; p; p = p->parent())
        if (p == item) last_ = nullptr;
    // Deleting an item also takes it out of the tree. The walk up from last_ has to come first,
    // since the parents it follows may be freed here.
    delete item;
    invalidateRows();
}

void ListBox::deleteAllRows()
{
    QuietScope quiet(*this);
    clear();
    last_ = nullptr;
    invalidateRows();
}

int ListBox::lastIndex() const
{
    // Looked up afresh because rows added or removed since may have shifted it; gives -1 once that
    // row is gone.
    return rowOf(last_);
}

QString ListBox::cell(int row, int column) const
{
    const QTreeWidgetItem* item = itemAt(row);
    // For column 0 of a row with deferred text, this read is what makes the text.
    return item ? item->text(column) : QString();
}

void ListBox::setCell(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = itemAt(row)) {
        QuietScope quiet(*this);
        // On a row with deferred text, setting column 0 ends the deferral for good.
        item->setText(column, text);
    }
}

Variant ListBox::rowTag(int row) const { return itemTag(itemAt(row)); }

Variant ListBox::itemTag(const QTreeWidgetItem* item)
{
    return item ? variantOf(item->data(0, RowTagRole)) : Variant();
}

void ListBox::setRowTag(int row, const Variant& tag)
{
    if (QTreeWidgetItem* item = itemAt(row)) {
        QuietScope quiet(*this);
        // A new tag does not refresh a deferred text already made: the first answer stays until
        // the cell's text is set.
        item->setData(0, RowTagRole, QVariant::fromValue(tag));
    }
}

Variant ListBox::cellTag(int row, int column) const
{
    const QTreeWidgetItem* item = itemAt(row);
    return item ? variantOf(item->data(column, CellTagRole)) : Variant();
}

void ListBox::setCellTag(int row, int column, const Variant& tag)
{
    if (QTreeWidgetItem* item = itemAt(row)) {
        QuietScope quiet(*this);
        item->setData(column, CellTagRole, QVariant::fromValue(tag));
    }
}

QString ListBox::cellHelpTag(int row, int column) const
{
    const QTreeWidgetItem* item = itemAt(row);
    return item ? item->toolTip(column) : QString();
}

void ListBox::setCellHelpTag(int row, int column, const QString& help)
{
    if (QTreeWidgetItem* item = itemAt(row)) {
        QuietScope quiet(*this);
        item->setToolTip(column, help);
    }
}

void ListBox::setRowPicture(int row, const QIcon& picture)
{
    if (QTreeWidgetItem* item = itemAt(row)) {
        QuietScope quiet(*this);
        item->setIcon(0, picture);
    }
}

void ListBox::fillRow(int row, const Variant& rowTag, const Variant& firstCellTag, const QIcon& picture)
{
    QTreeWidgetItem* item = itemAt(row);
    if (!item) return;
    QuietScope quiet(*this);
    {
        // The block must end before the icon is set, or the view would hear of none of the three
        // changes.
        const QSignalBlocker held(model());
        item->setData(0, RowTagRole, QVariant::fromValue(rowTag));
        item->setData(0, CellTagRole, QVariant::fromValue(firstCellTag));
    }
    // The last setter tells the view, once, of the whole row.
    item->setIcon(0, picture);
}

bool ListBox::cellCheck(int row, int column) const
{
    const QTreeWidgetItem* item = itemAt(row);
    return item && item->checkState(column) == Qt::Checked;
}

void ListBox::setCellCheck(int row, int column, bool checked)
{
    if (QTreeWidgetItem* item = itemAt(row)) {
        QuietScope quiet(*this);
        // A cell outside a CheckBox column may be given a box this way; the row becomes checkable
        // and this column gets a state.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(column, checked ? Qt::Checked : Qt::Unchecked);
        item->setData(column, KnownCheckRole, checked);
    }
}

bool ListBox::cellEditable(int row, int column) const
{
    const QTreeWidgetItem* item = itemAt(row);
    if (!item) return false;
    const QVariant own = item->data(column, EditableRole);
    // The cell's own setting wins both ways: false locks a cell in an Editable column, true opens
    // one in a Default column.
    if (own.isValid()) return own.toBool();
    return columnType(column) == ColumnType::Editable;
}

void ListBox::setCellEditable(int row, int column, bool editable)
{
    if (QTreeWidgetItem* item = itemAt(row)) {
        QuietScope quiet(*this);
        item->setData(column, EditableRole, editable);
    }
}

void ListBox::setCellTextColour(int row, int column, const QColor& colour)
{
    if (QTreeWidgetItem* item = itemAt(row)) {
        QuietScope quiet(*this);
        item->setForeground(column, colour);
    }
}

void ListBox::setCellFont(int row, int column, const QFont& font)
{
    if (QTreeWidgetItem* item = itemAt(row)) {
        QuietScope quiet(*this);
        item->setFont(column, font);
    }
}

int ListBox::listIndex() const
{
    const auto selected = selectedItems();
    return selected.isEmpty() ? -1 : rowOf(selected.first());
}

void ListBox::setListIndex(int row)
{
    {
        QuietScope quiet(*this);
        QTreeWidgetItem* item = itemAt(row);
        // A row out of range, such as -1, means no selection.
        if (item) {
            setCurrentItem(item);
            item->setSelected(true);
        } else {
            clearSelection();
            setCurrentItem(nullptr);
        }
    }
    // Called directly after the scope closes, so change is raised once per call, even if the same
    // row was already selected.
    changeEvent_();
}

void ListBox::editCell(int row, int column)
{
    if (QTreeWidgetItem* item = itemAt(row)) editItem(item, column);
}

void ListBox::userToggleCheck(int row, int column)
{
    QTreeWidgetItem* item = itemAt(row);
    if (!item) return;
    {
        QuietScope quiet(*this);
        const bool now = item->checkState(column) != Qt::Checked;
        item->setCheckState(column, now ? Qt::Checked : Qt::Unchecked);
        // Stored together with the state, as a click would leave it, so itemChangedSlot later
        // finds nothing new.
        item->setData(column, KnownCheckRole, now);
    }
    cellActionEvent(row, column);
}

void ListBox::userEditCell(int row, int column, const QString& text)
{
    QTreeWidgetItem* item = itemAt(row);
    if (!item) return;
    {
        QuietScope quiet(*this);
        item->setText(column, text);
    }
    // Raised when the edit ends even if the text is the same as before, and outside the scope, so
    // the handler runs with signals live again.
    cellActionEvent(row, column);
}

void ListBox::itemChangedSlot(QTreeWidgetItem* item, int column)
{
    if (quiet_ > 0) return;
    // Only a user's click on a check box reaches here unguarded: every setter of ours
    // is quiet, and edits arrive through the delegate.
    const QVariant state = item->data(column, Qt::CheckStateRole);
    if (!state.isValid()) return;
    const bool checked = item->checkState(column) == Qt::Checked;
    // itemChanged also fires for colours, fonts and texts. Comparing with the state last seen lets
    // through only a real flip of the box.
    if (item->data(column, KnownCheckRole).toBool() == checked) return;
    {
        QuietScope quiet(*this);
        item->setData(column, KnownCheckRole, checked);
    }
    cellActionEvent(rowOf(item), column);
}

void ListBox::cellActionEvent(int row, int column)
{
    if (handlers.cellAction) handlers.cellAction(row, column);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // Qualified because this class's itemAt(int) hides Qt's overload that takes a point.
    QTreeWidgetItem* item = QTreeWidget::itemAt(event->position().toPoint());
    // Must be read before the base call, which selects the pressed row and would make each click
    // look like one on a highlighted row.
    highlightedAtPress_ = item && item->isSelected() ? item : nullptr;
    QTreeWidget::mousePressEvent(event);
}

void ListBox::changeEvent_()
{
    if (handlers.change) handlers.change();
}

void ListBox::doubleClickEvent(int /*row*/)
{
    if (handlers.doubleClick) handlers.doubleClick();
}

void ListBox::expandRowEvent(int row)
{
    if (handlers.expandRow) handlers.expandRow(row);
}

void ListBox::collapseRowEvent(int row)
{
    if (handlers.collapseRow) handlers.collapseRow(row);
}

bool ListBox::dragReorderRowsEvent(int newPosition, int parentRow)
{
    return handlers.dragReorderRows ? handlers.dragReorderRows(newPosition, parentRow) : false;
}

void ListBox::startDrag(Qt::DropActions supportedActions)
{
    if (enableDragReorder) {
        QTreeWidget::startDrag(supportedActions);
        return;
    }
    const int row = listIndex();
    // Without reordering, a drag starts only if a row is selected and the dragOut handler supplies
    // data; a null answer cancels it. QDrag takes ownership of that data.
    QMimeData* data = row >= 0 && handlers.dragOut ? handlers.dragOut(row) : nullptr;
    if (!data) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

QStringList ListBox::mimeTypes() const { return {QString::fromLatin1(rowDragFormat)}; }

QMimeData* ListBox::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    // A row dragged within the list is moved by the list itself (dropEvent), so the
    // drag carries only the number of rows: Qt cannot write the rows' Vorn values
    // out, and warned once for every tag it tried.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(rowDragFormat), QByteArray::number(items.size()));
    return data;
}

void ListBox::dragEnterEvent(QDragEnterEvent* event)
{
    // The list's own drags are let in even when reordering is off; dropEvent then accepts them
    // without moving anything.
    if (event->source() == this || handlers.dropObject) event->acceptProposedAction();
    else event->ignore();
}

void ListBox::dragMoveEvent(QDragMoveEvent* event)
{
    // The base call comes first because it places the drop indicator that dropEvent reads and may
    // scroll the view; its verdict on the drag is then replaced below.
    QTreeWidget::dragMoveEvent(event);
    if (event->source() != this && handlers.acceptsDrop) {
        const int row = rowOf(QTreeWidget::itemAt(event->position().toPoint()));
        if (!handlers.acceptsDrop(event->mimeData(), row)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        return;
    }
    if (event->source() == this || handlers.dropObject) event->accept();
}

void ListBox::dropEvent(QDropEvent* event)
{
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* target = QTreeWidget::itemAt(pos);
    const int targetRow = rowOf(target);
    if (event->source() != this) {
        // Asked again at the drop, with the row under the pointer at that moment, or -1 when it is
        // over no row.
        const bool refused = handlers.acceptsDrop && !handlers.acceptsDrop(event->mimeData(), targetRow);
        const bool taken = !refused && handlers.dropObject && handlers.dropObject(event->mimeData(), targetRow);
        if (taken) event->acceptProposedAction();
        else event->ignore();
        return;
    }
    // Qt must not move the row: the handler (or this list) does.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!enableDragReorder) return;
    QTreeWidgetItem* dragged = currentItem();
    const int from = rowOf(dragged);
    if (from < 0) return;
    int parentRow = -1;
    int position = rowCount();
    switch (dropIndicatorPosition()) {
    case QAbstractItemView::AboveItem: position = targetRow; break;
    case QAbstractItemView::BelowItem: position = targetRow + 1; break;
    case QAbstractItemView::OnItem:
        // Dropping onto a row of a tree makes the dragged row its first child; in a flat list it
        // takes that row's place.
        if (rootIsDecorated()) {
            parentRow = targetRow;
            position = 0;
        } else {
            position = targetRow;
        }
        break;
    case QAbstractItemView::OnViewport: position = rowCount(); break;
    }
    // A drop above or below a child row reports that child's parent, and the position stays the
    // flat row number found above.
    if (parentRow < 0 && target && target->parent()) parentRow = rowOf(target->parent());
    // The position was counted with the dragged row still in place. Row 1 dropped below row 3
    // gives 4, lowered to 3; once row 1 is taken out, inserting at 3 puts it right after the old
    // row 3.
    if (parentRow < 0 && position > from) --position;
    userDropRow(from, position, parentRow);
}

void ListBox::userDropRow(int row, int newPosition, int parentRow)
{
    QTreeWidgetItem* dragged = itemAt(row);
    if (!dragged) return;
    // A handler that returns true has moved the row itself, so row numbers and pointers are not
    // used after it.
    if (dragReorderRowsEvent(newPosition, parentRow)) return;
    // In a tree the move is left to the handler: if it returns false, nothing moves.
    if (rootIsDecorated() || parentRow >= 0) return;
    // A flat list moves the row itself.
    QuietScope quiet(*this);
    const int fromTop = indexOfTopLevelItem(dragged);
    if (fromTop < 0) return;
    takeTopLevelItem(fromTop);
    // Clamped after the take, when the count is already one lower; the count itself is a valid
    // position and means last.
    insertTopLevelItem(std::clamp(newPosition, 0, topLevelItemCount()), dragged);
    invalidateRows();
    setCurrentItem(dragged);
}

HierarchicalListBox::HierarchicalListBox(QWidget* parent) : ListBox(parent)
{
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    // A click on the arrow has already opened the row in Qt, and this signal then brings in its
    // children. Signals caused by this class's own calls stop at the busy check.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { expandItem(item); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { collapseItem(item); });
}

int HierarchicalListBox::addFolder(const QStringList& texts) { return markFolder(addRow(texts)); }

int HierarchicalListBox::addFolderTextLater() { return markFolder(addRowTextLater()); }

int HierarchicalListBox::markFolder(int row)
{
    if (QTreeWidgetItem* item = itemAt(row)) {
        QuietScope quiet(*this);
        // The arrow has to be forced, since a folder has no children until it is expanded.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        item->setData(0, FolderRole, true);
    }
    return row;
}

int HierarchicalListBox::insertChildRow(int parentRow, int index, const QStringList& texts, bool folder)
{
    QTreeWidgetItem* parent = itemAt(parentRow);
    if (!parent) return -1;
    QuietScope quiet(*this);
    QTreeWidgetItem* item = makeItem(texts);
    if (folder) {
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        item->setData(0, FolderRole, true);
    }
    // The index counts among the parent's children, unlike the flat number returned: index 9 under
    // a parent with two children becomes 2, the last place.
    parent->insertChild(std::clamp(index, 0, parent->childCount()), item);
    invalidateRows();
    last_ = item;
    return rowOf(item);
}

bool HierarchicalListBox::isFolder(int row) const
{
    const QTreeWidgetItem* item = itemAt(row);
    return item && item->data(0, FolderRole).toBool();
}

int HierarchicalListBox::rowDepth(int row) const
{
    int depth = 0;
    // A top-level row has depth 0, its child 1; a row that does not exist also gives 0.
    for (const QTreeWidgetItem* item = itemAt(row); item && item->parent(); item = item->parent()) ++depth;
    return depth;
}

bool HierarchicalListBox::expanded(int row) const
{
    const QTreeWidgetItem* item = itemAt(row);
    return item && item->isExpanded();
}

void HierarchicalListBox::setExpanded(int row, bool expand)
{
    QTreeWidgetItem* item = itemAt(row);
    if (!item) return;
    if (expand) {
        // An open row is left alone, so its handler does not add the children a second time.
        if (!item->isExpanded()) expandItem(item);
    } else if (item->isExpanded() || item->childCount() > 0) {
        // A closed row that still holds children is collapsed too, because collapsing is what
        // deletes them.
        collapseItem(item);
    }
}

namespace {
// Items whose expansion or collapse is being handled, so that Qt's own signal for the
// same change is not handled twice.
QSet<QTreeWidgetItem*>& busyItems()
{
    // One set serves every list, which works because an item belongs to one list. An entry must be
    // removed before its item is deleted, or a new item at the same address would seem busy.
    static QSet<QTreeWidgetItem*> items;
    return items;
}
}  // namespace

void HierarchicalListBox::expandItem(QTreeWidgetItem* item)
{
    auto& busy = busyItems();
    if (busy.contains(item)) return;
    if (inExpansion_) {
        // Asked while another expansion runs (a row remembered open among the rows an
        // expansion adds): the row shows open at once and waits its turn, so that the
        // rows of a tree as deep as a project holds open one after the other, never one
        // inside the other's handler.
        waitingExpansions_.emplace_back(indexFromItem(item));
        if (!item->isExpanded()) {
            QuietScope quiet(*this);
            // setExpanded emits itemExpanded, which comes straight back into this method. The busy
            // mark ends that second call, so the row is queued once.
            busy.insert(item);
            item->setExpanded(true);
            busy.remove(item);
        }
        return;
    }
    inExpansion_ = true;
    try {
        expandOne(item);
        while (!waitingExpansions_.empty()) {
            // Taken in the order asked. A persistent index follows its row when others are
            // inserted and turns invalid when the row is deleted, where a stored pointer would
            // dangle.
            const QPersistentModelIndex next = waitingExpansions_.front();
            waitingExpansions_.pop_front();
            // A row removed or closed meanwhile has nothing left to show.
            if (QTreeWidgetItem* waiting = next.isValid() ? itemFromIndex(next) : nullptr;
                waiting && waiting->isExpanded())
                expandOne(waiting);
        }
    } catch (...) {
        // Both must be reset before the exception goes on: with the flag left set, later
        // expansions would join the queue and no one would run them.
        waitingExpansions_.clear();
        inExpansion_ = false;
        throw;
    }
    inExpansion_ = false;
}

void HierarchicalListBox::expandOne(QTreeWidgetItem* item)
{
    auto& busy = busyItems();
    if (busy.contains(item)) return;
    busy.insert(item);
    QTreeWidgetItem* outer = appendParent_;
    // From here until it is restored, rows the handler adds go under this item. The old value is
    // put back on both ways out, or later rows would land in the wrong place.
    appendParent_ = item;
    try {
        // The handler must not delete this row, since the item is used again once it returns.
        expandRowEvent(rowOf(item));
    } catch (...) {
        appendParent_ = outer;
        busy.remove(item);
        throw;
    }
    appendParent_ = outer;
    // Opened after the handler, so the children are there when the row unfolds; a row opened by a
    // click is open already. The busy mark stays until after this call to absorb its signal.
    if (!item->isExpanded()) {
        QuietScope quiet(*this);
        item->setExpanded(true);
    }
    busy.remove(item);
}

void HierarchicalListBox::collapseItem(QTreeWidgetItem* item)
{
    auto& busy = busyItems();
    if (busy.contains(item)) return;
    busy.insert(item);
    {
        QuietScope quiet(*this);
        // Detached first, then last_ is cleared if it lies anywhere in their subtrees, and only
        // then are they deleted; the walk up from last_ needs them alive.
        const QList<QTreeWidgetItem*> children = item->takeChildren();
        for (QTreeWidgetItem* child : children)
            for (QTreeWidgetItem* p = last_; p; p = p->parent())
                if (p == child) {
                    last_ = nullptr;
                    break;
                }
        qDeleteAll(children);
        // Closing emits itemCollapsed, which re-enters this method and stops at the busy mark.
        if (item->isExpanded()) item->setExpanded(false);
        invalidateRows();
    }
    const int row = rowOf(item);
    // Released before the handler runs, so the handler may expand the same row again. The children
    // are gone by then, and row numbers below have moved up.
    busy.remove(item);
    collapseRowEvent(row);
}
