/*
 * Provides list editors with a check box in the second column, whose ticks stand for an array
 * stored as the node's value. Opening a node first fills the rows and then marks them from that
 * array; a click on a check box changes the array and calls onValueChanged. The flat list rebuilds
 * the whole array from its rows, whereas the class tree fills itself by expanding elements and
 * adds or removes just the clicked row's id. The two classes at the end set the tree's heading,
 * column width, folder rule and the meaning of a tick.
 */
#include "ui/settings/settings_lists.h"

#include <QTreeWidgetItem>
#include <unordered_set>

#include "foundation/ci_text.h"
#include "foundation/vorn_array.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/node.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/pictures/app_pictures.h"

using VornAppCore::VornArray;
using VornDocCore::ElementPtr;
using vorn::Variant;

namespace vorn::settings {

namespace {

void setUpList(ListBox* list, const QString& firstHeading, int checkColumnWidth)
{
    list->setColumns(2);
    list->setHeadings({firstHeading, "Enabled"});
    // Only the check column is given a width: 60 makes the string ",60", with nothing before the
    // comma for the first column.
    list->setColumnWidths(QString(",%1").arg(checkColumnWidth));
    list->setColumnType(1, ListBox::ColumnType::CheckBox);
    list->setFont(vorn::editors::systemFont11());
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    setEdgeLocks(list, true, true, true, true);
}

QIcon elementIcon(const ElementPtr& element)
{
    const std::string type = element->type();
    if (equalsIgnoreCase(type, "folder")) return QIcon(vorn::resources::folder_16());
    if (equalsIgnoreCase(type, "project")) return QIcon(vorn::resources::VornProject16());
    return QIcon(vorn::resources::genericobject_small());
}

}  // namespace

void setRowHeight(ListBox* list, int row)
{
    // A row that itemAt does not find is passed over.
    if (QTreeWidgetItem* item = list->itemAt(row)) item->setSizeHint(0, QSize(0, 22));
}

// ---- ValueListBoxIncludeInArray ------------------------------------------------------

ValueListBoxIncludeInArray::ValueListBoxIncludeInArray(QWidget* parent) : NodeValueEditor(parent)
{
    setBounds(0, 0, 300, 150);
    Listbox1 = new ListBox(this);
    Listbox1->setObjectName("Listbox1");
    Listbox1->setGeometry(0, 0, 300, 150);
    Listbox1->setRootIsDecorated(false);
    setUpList(Listbox1, "Item", 60);
    Listbox1->handlers.cellAction = [this](int row, int column) { Listbox1_CellAction(row, column); };
}

void ValueListBoxIncludeInArray::addRow(const QString& text, const Variant& tag, const QIcon& icon)
{
    const int row = Listbox1->addRow(QStringList{text, QString()});
    setRowHeight(Listbox1, row);
    Listbox1->setRowTag(row, tag);
    Listbox1->setCellHelpTag(row, 0, QString::fromStdString(tag.toString()));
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

Variant ValueListBoxIncludeInArray::rowKey(int row) const
{
    // Marking the rows and storing the ticks both use this key. They must agree, or a stored tick
    // would not show again when the node is reopened.
    return useRowTag ? Listbox1->rowTag(row) : Variant(Listbox1->cell(row, 0).toStdString());
}

void ValueListBoxIncludeInArray::openingNode(const VornDocCore::NodePtr& node, std::int32_t)
{
    // The rows must exist before the marks are set. When the value is not an array, list is null
    // and every row is unchecked.
    setupListBox(node);
    // Hosts that keep their rows (the inspector's lists) see the marks follow the value.
    auto list = nodeValue().as<VornArray>();
    for (int row = 0; row < Listbox1->rowCount(); ++row)
        Listbox1->setCellCheck(row, 1, list && list->hasObject(rowKey(row)));
}

void ValueListBoxIncludeInArray::Listbox1_CellAction(int, int column)
{
    // Setting marks while a node opens is not an edit, and without a node there is nothing to
    // write to.
    if (opening || column != 1 || !representedNode) return;
    protectFromChange = true;
    // The new array holds the ticked rows in row order: with i386 and armv6 ticked it is {i386,
    // armv6}, whichever was clicked first. A stored value that has no row is not carried over.
    auto list = std::make_shared<VornArray>();
    for (int row = 0; row < Listbox1->rowCount(); ++row)
        if (Listbox1->cellCheck(row, 1)) list->addUniqueObject(rowKey(row));
    writeValue(Variant(list), true);
    valueChanged();
    protectFromChange = false;
}

// ---- the class trees ------------------------------------------------------------------

ValueListBoxClassTree::ValueListBoxClassTree(QWidget* parent, const QString& firstHeading, int checkColumnWidth,
                                             bool withFolders, bool checkedMeansListed)
    : NodeValueEditor(parent), withFolders_(withFolders), checkedMeansListed_(checkedMeansListed)
{
    setBounds(0, 0, 300, 200);
    Listbox1 = new HierarchicalListBox(this);
    Listbox1->setObjectName("Listbox1");
    Listbox1->setGeometry(0, 0, 300, 200);
    setUpList(Listbox1, firstHeading, checkColumnWidth);
    Listbox1->handlers.cellAction = [this](int row, int column) { Listbox1_CellAction(row, column); };
    Listbox1->handlers.expandRow = [this](int row) { Listbox1_ExpandRow(row); };
}

void ValueListBoxClassTree::setupListBox(const VornDocCore::NodePtr& node)
{
    if (onSetupListBox) onSetupListBox(node);
}

void ValueListBoxClassTree::valueChanged()
{
    if (onValueChanged) onValueChanged();
}

void ValueListBoxClassTree::addElementRow(const ElementPtr& element)
{
    // An element without an id could not be listed or matched, so it gets no row, and its children
    // get none either, since they are added by expanding it.
    if (!element || element->id().empty()) return;
    int row;
    // An element in the file store becomes a plain row that does not expand; others become folder
    // rows, titled by objectiveCname when it has one.
    if (element->isInFileStore) {
        row = Listbox1->addRow(QStringList{QString::fromStdString(element->name()), QString()});
    } else {
        std::string title = element->objectiveCname();
        if (title.empty()) title = element->name();
        row = Listbox1->addFolder(QStringList{QString::fromStdString(title), QString()});
    }
    setRowHeight(Listbox1, row);
    Listbox1->setCellTag(row, 1, Variant(element->id()));
    Listbox1->setRowPicture(row, elementIcon(element));
    // Must come before the row is expanded: Listbox1_ExpandRow takes the element from this tag and
    // adds no children without it.
    Listbox1->setRowTag(row, Variant(element));
    // The whole tree shows: a folder row opens as it is added.
    if (Listbox1->isFolder(row)) Listbox1->setExpanded(row, true);
}

// Adds one level of children. Each folder row added is itself expanded by addElementRow, which
// brings the next level, so the tree is filled depth first.
void ValueListBoxClassTree::Listbox1_ExpandRow(int row)
{
    auto element = Listbox1->rowTag(row).as<VornDocCore::Element>();
    if (!element) return;
    if (!element->attributeValue("un.d_eB").toBool()) element->setAttributeValue("un.d_eB", Variant(true));
    const std::int32_t count = element->childElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        ElementPtr child = element->childElement(i);
        if (!child) continue;
        const std::string type = child->type();
        if (equalsIgnoreCase(type, "class") || (withFolders_ && equalsIgnoreCase(type, "folder"))) addElementRow(child);
    }
}

void ValueListBoxClassTree::checkRows()
{
    auto list = nodeValue().as<VornArray>();
    std::unordered_set<std::string> listed;
    if (list)
        for (const Variant& item : *list) listed.insert(vorn::lowerAscii(item.toString()));
    // Ids are compared in lower case on both sides, so "AB12" in the array matches a row with
    // "ab12". Where a tick means not listed, an empty or absent array leaves every row ticked.
    for (int row = 0; row < Listbox1->rowCount(); ++row) {
        const bool inList = listed.count(vorn::lowerAscii(Listbox1->cellTag(row, 1).toString())) > 0;
        Listbox1->setCellCheck(row, 1, checkedMeansListed_ ? inList : !inList);
    }
}

void ValueListBoxClassTree::openingNode(const VornDocCore::NodePtr& node, std::int32_t)
{
    Listbox1->deleteAllRows();
    setupListBox(node);
    auto document = node ? node->mainDocument() : nullptr;
    // Only the root is added here; its expansion brings in the rest. The marks come last because
    // checkRows sees only rows that already exist.
    if (document) addElementRow(document->root());
    checkRows();
}

void ValueListBoxClassTree::Listbox1_CellAction(int row, int column)
{
    if (opening || column != 1 || !representedNode) return;
    auto list = nodeValue().as<VornArray>();
    if (!list) {
        list = std::make_shared<VornArray>();
        writeValue(Variant(list), true);
    }
    const Variant id = Listbox1->cellTag(row, 1);
    // True when the id belongs in the array. With checkedMeansListed_ false, clearing a box gives
    // false == false, so the id is added; ticking it gives true == false, so the id is removed.
    const bool listIt = Listbox1->cellCheck(row, 1) == checkedMeansListed_;
    if (listIt)
        list->addUniqueObject(id);
    else
        list->removeObject(id);
    valueChanged();
}

// The array names the classes left out, so a class not yet in it shows as ticked. Folders below
// the root get no row, and neither do the classes inside them.
ValueListBoxExcludeClass::ValueListBoxExcludeClass(QWidget* parent)
    : ValueListBoxClassTree(parent, "Class", 70, false, false)
{
}

// The array names what is taken in, so a new class or folder starts unticked. Ticking a folder
// stores the folder's own id and leaves the rows beneath it unchanged.
ValueListBoxIncludeClassOrFolder::ValueListBoxIncludeClassOrFolder(QWidget* parent)
    : ValueListBoxClassTree(parent, "Item", 60, true, true)
{
}

}  // namespace vorn::settings
