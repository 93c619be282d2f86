/*
 * Ticks rows by looking up their keys in the stored list, and turns a click into a fresh list
 * gathered from the rows ticked at that moment. Both directions get the key from rowKey, so
 * useRowTag has to be settled before the first load. openingNode removes no rows itself: a
 * setupListBox handler that fills the list box has to clear it first, or a reload would list the
 * choices twice.
 */
#include "ui/editors/value_list_box_include_in_array.h"

#include <QHeaderView>

#include "foundation/vorn_array.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"

using VornAppCore::VornArray;
using vorn::Variant;

ValueListBoxIncludeInArray::ValueListBoxIncludeInArray(QWidget* parent) : NodeValueEditor(parent)
{
    setBounds(0, 0, 300, 300);
    Listbox1 = new ListBox(this);
    Listbox1->setObjectName("Listbox1");
    Listbox1->setGeometry(0, 0, 300, 300);
    setEdgeLocks(Listbox1, true, true, true, true);
    Listbox1->setFont(vorn::editors::systemFont11());
    Listbox1->setColumns(2);
    Listbox1->setHeadings({"Item", "Enabled"});
    Listbox1->setColumnWidths(",60");
    Listbox1->header()->setSectionsMovable(false);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setColumnType(1, ListBox::ColumnType::CheckBox);
    Listbox1->setDefaultRowHeight(22);
    Listbox1->handlers.cellAction = [this](int row, int column) { Listbox1_CellAction(row, column); };
}

void ValueListBoxIncludeInArray::addRow(const QString& text, const QString& key, const QIcon& icon)
{
    const int row = Listbox1->addRow(QStringList{text, QString()});
    Listbox1->setRowTag(row, Variant(key.toStdString()));
    Listbox1->setCellHelpTag(row, 0, key);
    if (!icon.isNull()) Listbox1->setRowPicture(row, icon);
}

void ValueListBoxIncludeInArray::setupListBox(const VornDocCore::NodePtr& node)
{
    if (onSetupListBox) onSetupListBox(node);
}

void ValueListBoxIncludeInArray::valueChanged()
{
    if (onValueChanged) onValueChanged();
}

// For a row added with the text "Debug build" and the key "debug", the key is "debug" with
// useRowTag and "Debug build" without it.
Variant ValueListBoxIncludeInArray::rowKey(int row) const
{
    if (useRowTag) return Listbox1->rowTag(row);
    return Variant(Listbox1->cell(row, 0).toStdString());
}

void ValueListBoxIncludeInArray::openingNode(const VornDocCore::NodePtr& node, std::int32_t)
{
    setupListBox(node);
    const auto list = nodeValue().as<VornArray>();
    const int rows = Listbox1->rowCount();
    for (int row = 0; row < rows; ++row) Listbox1->setCellCheck(row, 1, list && list->hasObject(rowKey(row)));
}

void ValueListBoxIncludeInArray::Listbox1_CellAction(int, int)
{
    if (opening) return;
    // Protected until valueChanged has run, also when a handler ends in an error.
    struct Protect {
        bool& flag;
        bool old;
        ~Protect() { flag = old; }
    } protect{protectFromChange, protectFromChange};
    // The struct puts the former value back instead of false, so protection already on when the
    // click came stays on.
    protectFromChange = true;
    auto list = std::make_shared<VornArray>();
    const int rows = Listbox1->rowCount();
    // The list is built from the rows alone, so a stored item that no row stands for drops out at
    // the next click. With rows A, B and C, of which A and C are ticked, the result is A, C.
    for (int row = 0; row < rows; ++row)
        if (Listbox1->cellCheck(row, 1)) list->addUniqueObject(rowKey(row));
    writeValue(Variant(list), false);
    valueChanged();
}
