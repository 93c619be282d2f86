/*
 * Drives the list both ways, by calls from code and by simulated mouse, key and drag events, and
 * checks which handlers run and what the rows hold afterwards. The handlers are lambdas that write
 * into locals of the test, so a check compares the recorded calls with the expected ones. Tests
 * that send input or measure laid out rows first show the list and wait until it is exposed. The
 * later tests cover rows whose text is fetched on demand, row heights and the data written for a
 * drag.
 */
#include "ui/editors/list_box.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <vector>

#include "../qt_app.h"

namespace { namespace VORN_UNITY_ID {

namespace {

struct Actions {
    std::vector<std::pair<int, int>> cells;
    int changes = 0;
    // The lambdas keep a pointer to this object, so it must neither move nor go away while the
    // list can still raise events.
    void attach(ListBox& list)
    {
        list.handlers.cellAction = [this](int r, int c) { cells.emplace_back(r, c); };
        list.handlers.change = [this] { ++changes; };
    }
};

TEST(ListBox, CodeDrivenChangesRaiseNoCellAction)
{
    ListBox list;
    list.setColumns(3);
    list.setColumnType(0, ListBox::ColumnType::CheckBox);
    list.setColumnType(2, ListBox::ColumnType::Editable);
    Actions a;
    // Attached before the first row is added, so that filling the list is covered by the check as
    // well.
    a.attach(list);
    list.addRow({"", "Foundation", "x"});
    list.addRow({"", "AppKit", "y"});
    list.setCell(0, 2, "changed");
    list.setCellCheck(1, 0, true);
    list.setRowTag(0, vorn::Variant("tag"));
    list.setCellTag(0, 1, vorn::Variant(7));
    list.setCellHelpTag(0, 1, "help");
    list.insertRow(0, {"", "UIKit", "z"});
    list.removeRow(2);
    EXPECT_TRUE(a.cells.empty());
    EXPECT_EQ(a.changes, 0);
    // The insert at 0 pushes Foundation to row 1 and AppKit to row 2, and AppKit is then removed.
    // What was set on row 0 must therefore be found on row 1: text, row tag, cell tag and help tag
    // move with their row.
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.cell(0, 1), "UIKit");
    EXPECT_EQ(list.cell(1, 2), "changed");
    EXPECT_EQ(list.rowTag(1).toString(), "tag");
    EXPECT_EQ(list.cellTag(1, 1).toInt32(), 7);
    EXPECT_EQ(list.cellHelpTag(1, 1), "help");
    // Still the row that insertRow put at 0; removing another row afterwards does not change it.
    EXPECT_EQ(list.lastIndex(), 0);
}

// Where the check box of a cell is drawn.
QPoint checkPoint(ListBox& list, int row, int column)
{
    const QModelIndex index = list.model()->index(row, column);
    QStyleOptionViewItem opt;
    opt.initFrom(list.viewport());
    opt.rect = list.visualRect(index);
    // The style leaves room for a check box only when the option asks for one, and this option is
    // built by hand rather than by the view. The rectangle is in viewport coordinates, so the
    // click has to be sent to the viewport.
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.text = index.data().toString();
    return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &list).center();
}

TEST(ListBox, UserCheckClickAndCellEditEachRaiseExactlyOneCellAction)
{
    ListBox list;
    list.setColumns(3);
    list.setColumnType(0, ListBox::ColumnType::CheckBox);
    list.setColumnType(2, ListBox::ColumnType::Editable);
    list.setColumnWidths("30,100,");
    list.resize(300, 200);
    list.addRow({"", "one", "a"});
    list.addRow({"", "two", "b"});
    list.setCellEditable(0, 1, true);  // one cell of a plain column
    Actions a;
    a.attach(list);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, checkPoint(list, 1, 0));
    ASSERT_EQ(a.cells.size(), 1u);
    EXPECT_EQ(a.cells[0], std::make_pair(1, 0));
    EXPECT_TRUE(list.cellCheck(1, 0));

    // An edit through the cell's editor, ended with Return.
    list.editCell(0, 2);
    // The editor is reached through the keyboard focus, which is why the list must be on screen by
    // now.
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr);
    // Typing then replaces the old "a" instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, "NSObject");
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits the edit from its queue
    // One entry from the check box click and one for the whole edit; the single keystrokes raise
    // none.
    ASSERT_EQ(a.cells.size(), 2u);
    EXPECT_EQ(a.cells[1], std::make_pair(0, 2));
    EXPECT_EQ(list.cell(0, 2), "NSObject");

    // Cells that are not editable open no editor; a single cell may be.
    EXPECT_FALSE(list.cellEditable(1, 1));
    EXPECT_TRUE(list.cellEditable(0, 1));
    list.editCell(1, 1);
    // With no line edit holding the focus, neither a new editor was opened nor the earlier one
    // left behind.
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    EXPECT_EQ(a.cells.size(), 2u);
}

TEST(ListBox, SelectingInCodeRaisesChangeAndTheWidthsFollowTheirText)
{
    ListBox list;
    list.setColumns(3);
    list.setColumnWidths("100,,50");
    list.addRow(QString("a"));
    list.addRow(QString("b"));
    Actions a;
    a.attach(list);
    // Unlike changes to cells, a selection made in code does raise change, and clearing it with -1
    // counts as a change too.
    list.setListIndex(1);
    EXPECT_EQ(list.listIndex(), 1);
    EXPECT_EQ(a.changes, 1);
    list.setListIndex(-1);
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(a.changes, 2);
    EXPECT_EQ(list.header()->sectionResizeMode(0), QHeaderView::Fixed);
    // The empty entry between the commas gives column 1 no width of its own, so it takes the space
    // the fixed columns leave.
    EXPECT_EQ(list.header()->sectionResizeMode(1), QHeaderView::Stretch);
    EXPECT_EQ(list.columnWidth(2), 50);
}

TEST(ListBox, ReorderHandlerDecidesWhoMovesTheRowAndFilesGoToDropObject)
{
    ListBox list;
    for (const char* t : {"a", "b", "c"}) list.addRow(QString(t));
    list.enableDragReorder = true;
    std::vector<std::pair<int, int>> calls;
    // Captured by reference, so the same handler can first claim the move and later decline it.
    bool handled = true;
    list.handlers.dragReorderRows = [&](int pos, int parent) {
        calls.emplace_back(pos, parent);
        return handled;
    };
    auto texts = [&] {
        QStringList t;
        for (int r = 0; r < list.rowCount(); ++r) t << list.cell(r, 0);
        return t;
    };
    list.userDropRow(0, 2, -1);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{2, -1}}));
    // The handler returned true, which means it has dealt with the move, and the list leaves its
    // rows alone.
    EXPECT_EQ(texts(), (QStringList{"a", "b", "c"}));
    handled = false;
    list.userDropRow(0, 2, -1);
    // The target position counts the rows without the dragged one: taking out "a" leaves b and c,
    // and position 2 is the end. Counted with "a" still in place, the result would be b, a, c.
    EXPECT_EQ(texts(), (QStringList{"b", "c", "a"}));

    // A drop from outside the list (files from a file manager) reaches dropObject.
    list.resize(200, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QList<QUrl> got;
    // Starts at a value that is neither a row nor the -1 used for no row, so a handler that never
    // ran shows up.
    int gotRow = -2;
    list.handlers.dropObject = [&](const QMimeData* data, int row) {
        got = data->urls();
        gotRow = row;
        return true;
    };
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/picture.png")});
    const QPoint onRow = list.visualItemRect(list.itemAt(1)).center();
    // Sent to the viewport in the order of a real drag, enter before drop.
    QDragEnterEvent enter(onRow, Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QDropEvent event(onRow, Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(list.viewport(), &event);
    EXPECT_EQ(got, (QList<QUrl>{QUrl::fromLocalFile("/tmp/picture.png")}));
    EXPECT_EQ(gotRow, 1);
    EXPECT_EQ(list.rowCount(), 3);
}

TEST(HierarchicalListBox, ExpandingRunsHandlerAtOnceAndAppendedRowsBecomeChildren)
{
    HierarchicalListBox list;
    std::vector<int> expanded, collapsed;
    list.handlers.expandRow = [&](int row) {
        expanded.push_back(row);
        const QString base = list.cell(row, 0);
        list.addRow(base + ".1");
        // Only top-level rows get a subfolder, so a nested folder receives a single plain child.
        // The new rows go below the expanding one, so its index stays valid throughout the
        // handler.
        if (list.rowDepth(row) == 0) list.addFolder(base + ".2");
    };
    list.handlers.collapseRow = [&](int row) { collapsed.push_back(row); };
    list.addFolder("A");
    list.addFolder("B");

    list.setExpanded(0, true);
    // No event loop has run since setExpanded, so the handler was called inside it.
    ASSERT_EQ(expanded, (std::vector<int>{0}));
    EXPECT_TRUE(list.expanded(0));
    // Pre-order flat rows.
    QStringList rows;
    for (int r = 0; r < list.rowCount(); ++r) rows << list.cell(r, 0);
    EXPECT_EQ(rows, (QStringList{"A", "A.1", "A.2", "B"}));
    EXPECT_EQ(list.rowDepth(2), 1);
    EXPECT_TRUE(list.isFolder(2));

    // Expanding a nested folder from inside code nests again.
    list.setExpanded(2, true);
    rows.clear();
    for (int r = 0; r < list.rowCount(); ++r) rows << list.cell(r, 0);
    // A.2 has depth 1 and gets A.2.1 alone, which lands at row 3 and pushes B to row 4.
    EXPECT_EQ(rows, (QStringList{"A", "A.1", "A.2", "A.2.1", "B"}));

    // Collapsing removes the rows below and raises collapseRow.
    list.setExpanded(0, false);
    // Only the row that was collapsed is reported, not the open A.2 inside it; the five rows
    // shrink to A and B.
    EXPECT_EQ(collapsed, (std::vector<int>{0}));
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_FALSE(list.expanded(0));
    EXPECT_EQ(list.cell(1, 0), "B");

    // The user's click on the indicator takes the same path.
    list.resize(200, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.setListIndex(1);
    // The Right key opens the current row, so B has to be made current first.
    QTest::keyClick(list.viewport(), Qt::Key_Right);
    EXPECT_EQ(expanded.back(), 1);
    EXPECT_EQ(list.cell(2, 0), "B.1");
}

}  // namespace

namespace {

TEST(ListBox, ARowsTextLeftForLaterIsAskedByItsTagOnceWhenFirstReadAfterTaggingAndAGivenTextReplacesIt)
{
    HierarchicalListBox list;
    std::vector<std::string> asked;
    list.handlers.rowText = [&](const vorn::Variant& tag) {
        asked.push_back(tag.toString());
        return QString::fromStdString("text of " + tag.toString());
    };
    const int first = list.addRowTextLater();
    // This early read must not use up the one request: the row still gets its text after it is
    // tagged.
    EXPECT_EQ(list.cell(first, 0), "") << "an untagged row has nothing to ask about";
    list.setRowTag(first, vorn::Variant("a"));
    const int folder = list.addFolderTextLater();
    list.setRowTag(folder, vorn::Variant("b"));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(list.isFolder(folder));
    EXPECT_EQ(list.cell(1, 0), "text of b");
    EXPECT_EQ(list.cell(1, 0), "text of b");
    // Two reads of the row made one call, so the answer is kept.
    EXPECT_EQ(asked, std::vector<std::string>{"b"});
    // An empty text counts as given; the row must not fall back to asking again.
    list.setCell(1, 0, "");
    EXPECT_EQ(list.cell(1, 0), "");
    EXPECT_EQ(list.itemAt(0)->data(0, Qt::DisplayRole).toString(), "text of a") << "as the view reads it";
    EXPECT_EQ(asked, (std::vector<std::string>{"b", "a"}));
}

TEST(ListBox, DefaultRowHeightSetsEveryRow)
{
    ListBox list;
    list.resize(200, 200);
    list.addRow("one");
    const int natural = list.visualItemRect(list.itemAt(0)).height();
    list.setDefaultRowHeight(natural + 9);
    list.addRow("two");
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // One row was added before the height was set and one after, so both existing and later rows
    // are covered. The 9 extra pixels keep the expected height apart from the natural one.
    for (int row = 0; row < 2; ++row) EXPECT_EQ(list.visualItemRect(list.itemAt(row)).height(), natural + 9);
}

}  // namespace

// Qt wrote a dragged row's data out with it, and warned "QVariant::save: unable to
// save type 'vorn::Variant'" for every tag of every cell.
TEST(ListBox, DraggingTaggedRowsWritesNoValuesOutAndWarnsOfNothing)
{
    ListBox list;
    list.setColumnCount(2);
    for (const char* t : {"a", "b", "c"}) list.addRow(QString(t));
    for (int r = 0; r < list.rowCount(); ++r) {
        list.setRowTag(r, vorn::Variant("row" + std::to_string(r)));
        list.setCellTag(r, 1, vorn::Variant(std::int64_t(r)));
    }
    // A Qt message handler is a plain function pointer, so the lambda can capture nothing and the
    // list has to be static. It outlives the test, hence the clear before use.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        warnings << m;
    });
    QModelIndexList rows;
    for (int r = 0; r < list.rowCount(); ++r)
        for (int c = 0; c < 2; ++c) rows << list.model()->index(r, c);
    // Asks the model for the data as a drag would, with one index per cell, six in all. The caller
    // owns the returned object.
    std::unique_ptr<QMimeData> data(list.model()->mimeData(rows));
    // Put back before the checks, so that later messages no longer end up in the static list.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(ListBox::rowDragFormat));
    EXPECT_TRUE(list.model()->mimeTypes().contains(ListBox::rowDragFormat));
}
} }  // namespace
