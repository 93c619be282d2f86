#pragma once

// ListBox and HierarchicalListBox: the list controls every panel of Vorn shares, over
// a QTreeWidget. Rows are addressed by a flat 0-based index (pre-order over the rows
// that exist) and hold a text, a tag, a help tag per cell and a picture per row.
//
// Rules the panels rely on
// - Only the user raises cellAction: a click on a check box or the end of an edit of
//   an editable cell raises it exactly once with (row, column). Every change made
//   through this class's own setters (texts, checks, tags, rows added or removed)
//   raises nothing. Change rows through these setters, never through the items.
// - Setting the selected row (setListIndex) raises change, as a user's click does;
//   a double click raises doubleClick and never toggles expansion.
// - A column is a check-box column, an editable column or plain; one cell may be made
//   editable or not on its own (setCellEditable overrides the column).
// - Drag reorder (enableDragReorder): a drop raises dragReorderRows(newPosition,
//   parentRow); answering true means the handler has moved the row; false lets the
//   list move it (flat lists only). External drops (files) raise dropObject.
// - Hierarchical lists: a folder row shows an expand indicator. Setting its expanded
//   flag true (in code or by the user) raises expandRow(row) at once, and the rows
//   appended while that handler runs become the row's children, in order. Setting it
//   false removes the rows below it and raises collapseRow(row).
//
// Handlers are set by the panel that places the list (`handlers`); subclasses may
// override the protected virtuals instead.

#include <QColor>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "foundation/variant.h"

class QMimeData;
class QPainter;
class ListBoxDelegate;

struct ListBoxHandlers {
    std::function<void(int row, int column)> cellAction;
    std::function<void()> change;
    std::function<void()> doubleClick;
    // A click on the row that was highlighted when the mouse went down: the list tells no
    // change, yet the user picks that row again (the window may have picked something
    // else since, or a closed folder may have handed its highlight on without a pick).
    std::function<void()> clickHighlighted;
    std::function<void(int row)> expandRow;
    std::function<void(int row)> collapseRow;
    // Answer true when the handler moved the row itself.
    std::function<bool(int newPosition, int parentRow)> dragReorderRows;
    // Files or other data dropped on a row (-1: below the rows). Answer true when taken.
    std::function<bool(const QMimeData* data, int row)> dropObject;
    // Whether data from elsewhere may be dropped on a row: a list that answers false
    // refuses the drop while it is dragged there, so the pointer shows it.
    std::function<bool(const QMimeData* data, int row)> acceptsDrop;
    // The data of a row dragged out of the list to another view (nullptr: the row is not
    // dragged). Used while enableDragReorder is off.
    std::function<QMimeData*(int row)> dragOut;
    // Answer true when the cell's background (or text) was drawn by the handler.
    std::function<bool(QPainter& g, int row, int column, const QRect& rect)> cellBackgroundPaint;
    std::function<bool(QPainter& g, int row, int column, const QRect& rect)> cellTextPaint;
    // A cell edit begins / ends (after the new text is in the cell, before cellAction).
    std::function<void(int row, int column)> editingStart;
    // The text of a row added with its text left for later (addRowTextLater), asked with
    // the row's tag.
    std::function<QString(const vorn::Variant& rowTag)> rowText;
};

class ListBox : public QTreeWidget {
    Q_OBJECT
public:
    // The private type of a drag of rows within one list.
    static constexpr const char* rowDragFormat = "application/x-vorn-list-rows";

    enum class ColumnType { Default, CheckBox, Editable };

    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    ListBoxHandlers handlers;

    // ---- columns
    void setColumns(int count);
    int columns() const { return columnCount(); }
    // Headings separated by tabs or given as a list; an empty list hides the header.
    void setHeadings(const QStringList& headings);
    // "100,100,50,,300": a blank entry stretches, the others are fixed pixel widths.
    void setColumnWidths(const QString& widths);
    void setColumnType(int column, ColumnType type);
    ColumnType columnType(int column) const;

    // ---- rows
    int rowCount() const;
    // Appends a row (texts by column); inside expandRow it becomes a child of the
    // expanding row. Answers the new row's index.
    int addRow(const QStringList& texts);
    int addRow(const QString& text) { return addRow(QStringList{text}); }
    // Appends a row as addRow does, its first cell's text left to handlers.rowText: asked
    // the first time the text is read (to draw the row, as a rule) and kept until setCell
    // gives the cell a text of its own.
    int addRowTextLater();
    int insertRow(int position, const QStringList& texts);
    void removeRow(int row);
    void deleteAllRows();
    // The row last added or inserted, or -1.
    int lastIndex() const;

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    vorn::Variant rowTag(int row) const;
    void setRowTag(int row, const vorn::Variant& tag);
    vorn::Variant cellTag(int row, int column) const;
    void setCellTag(int row, int column, const vorn::Variant& tag);
    QString cellHelpTag(int row, int column) const;
    void setCellHelpTag(int row, int column, const QString& help);
    void setRowPicture(int row, const QIcon& picture);
    // The row's tag, its first cell's tag and its picture set together, as a list fills a
    // new row: the view hears of the row's change once, not once for each.
    void fillRow(int row, const vorn::Variant& rowTag, const vorn::Variant& firstCellTag, const QIcon& picture);
    bool cellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool checked);
    bool cellEditable(int row, int column) const;
    void setCellEditable(int row, int column, bool editable);
    void setCellTextColour(int row, int column, const QColor& colour);
    void setCellFont(int row, int column, const QFont& font);

    // ---- selection
    int listIndex() const;
    // Selects the row (-1 clears); raises change.
    void setListIndex(int row);

    // Starts a user edit of an editable cell, as a click would.
    void editCell(int row, int column);

    bool enableDragReorder = false;

    // The height of every row in pixels; 0 leaves it to the font.
    void setDefaultRowHeight(int height);
    int defaultRowHeight() const { return defaultRowHeight_; }

    // ---- rows as items, for adapters built on this one
    QTreeWidgetItem* itemAt(int row) const;
    int rowOf(const QTreeWidgetItem* item) const;
    // The tag of an item's row, read without finding its index.
    static vorn::Variant itemTag(const QTreeWidgetItem* item);

    // ---- user actions, as the delegate and the mouse raise them (tests drive these
    // when a real gesture is not possible offscreen)
    void userToggleCheck(int row, int column);
    void userEditCell(int row, int column, const QString& text);
    // A row dragged to newPosition (the place it will have after the move) under
    // parentRow (-1: top level): raises dragReorderRows, and a flat list moves the
    // row itself when the handler answers false.
    void userDropRow(int row, int newPosition, int parentRow);

protected:
    virtual void cellActionEvent(int row, int column);
    virtual void changeEvent_();
    virtual void doubleClickEvent(int row);
    virtual void expandRowEvent(int row);
    virtual void collapseRowEvent(int row);
    virtual bool dragReorderRowsEvent(int newPosition, int parentRow);

    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void dropEvent(QDropEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

    // Rows appended while this is set become its children.
    QTreeWidgetItem* appendParent_ = nullptr;
    int quiet_ = 0;

    friend class ListBoxDelegate;
    friend class HierarchicalListBox;
    struct QuietScope {
        explicit QuietScope(ListBox& l) : list(l) { ++list.quiet_; }
        ~QuietScope() { --list.quiet_; }
        ListBox& list;
    };

private:
    void itemChangedSlot(QTreeWidgetItem* item, int column);
    void invalidateRows() { rowsValid_ = false; }
    void rebuildRows() const;
    QTreeWidgetItem* makeItem(const QStringList& texts);
    QTreeWidgetItem* prepareItem(QTreeWidgetItem* item);
    int appendItem(QTreeWidgetItem* item);

    std::vector<ColumnType> columnTypes_;
    mutable std::vector<QTreeWidgetItem*> rows_;
    mutable bool rowsValid_ = false;
    QTreeWidgetItem* last_ = nullptr;
    // The flat row addRow gave last_, where it is likely still found.
    std::size_t lastAddedAt_ = SIZE_MAX;
    ListBoxDelegate* delegate_ = nullptr;
    int defaultRowHeight_ = 0;
    // The row under the mouse when it went down, if that row was highlighted then.
    QTreeWidgetItem* highlightedAtPress_ = nullptr;
};

class HierarchicalListBox : public ListBox {
    Q_OBJECT
public:
    explicit HierarchicalListBox(QWidget* parent = nullptr);

    // Appends a row that can be expanded (see addRow for where it lands).
    int addFolder(const QStringList& texts);
    int addFolder(const QString& text) { return addFolder(QStringList{text}); }
    // A folder row whose text is left for later, as addRowTextLater leaves it.
    int addFolderTextLater();
    bool isFolder(int row) const;
    // How deep the row is: 0 for a top row.
    int rowDepth(int row) const;
    bool expanded(int row) const;
    // True runs expandRow at once (children appended there join the row); false
    // removes the rows below it and runs collapseRow.
    void setExpanded(int row, bool expand);
    // Puts a row (a folder when folder is true) among the children of parentRow at the
    // 0-based place index (clamped to its children), changing no other row. Answers
    // the new row's index, or -1 when parentRow is no row.
    int insertChildRow(int parentRow, int index, const QStringList& texts, bool folder);

private:
    int markFolder(int row);
    void expandItem(QTreeWidgetItem* item);
    // Runs expandRow for one row, its children appended under it.
    void expandOne(QTreeWidgetItem* item);
    void collapseItem(QTreeWidgetItem* item);
    bool inExpansion_ = false;
    // Rows asked to expand while another expansion runs, expanded once it has ended.
    std::deque<QPersistentModelIndex> waitingExpansions_;
};
