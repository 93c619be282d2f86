/*
 * Lists the project's elements as rows with a check box and carries clicks over into the id list
 * that the bound node holds. openingNode adds the root through addRow; opening that folder row
 * calls Listbox1_ExpandRow, which feeds the listed children back to addRow, so the tree grows by
 * way of the expandRow handler. A row carries its element as row tag, for expanding, and its id as
 * the tag of column 1, for comparing and storing.
 */
#include "ui/editors/value_list_box_class_tree.h"

#include <QApplication>
#include <QHeaderView>

#include "foundation/ci_text.h"
#include "foundation/vorn_array.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_icons.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/pictures/app_pictures.h"

using VornAppCore::VornArray;
using VornDocCore::ElementPtr;
using vorn::Variant;

namespace {
// Deeper trees than this are not listed further (a tree is never that deep; a cycle
// would be).
constexpr int maxDepth = 200;
}  // namespace

ClassTreeCheckList::ClassTreeCheckList(bool includeMode, QWidget* parent)
    : NodeValueEditor(parent), includeMode_(includeMode)
{
    setBounds(0, 0, 300, 300);
    Listbox1 = new HierarchicalListBox(this);
    Listbox1->setObjectName("Listbox1");
    Listbox1->setGeometry(0, 0, 300, 300);
    setEdgeLocks(Listbox1, true, true, true, true);
    Listbox1->setFont(vorn::editors::systemFont11());
    Listbox1->setColumns(2);
    Listbox1->setHeadings({includeMode ? "Item" : "Class", "Enabled"});
    Listbox1->setColumnWidths(",70");
    Listbox1->header()->setSectionsMovable(false);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setColumnType(1, ListBox::ColumnType::CheckBox);
    Listbox1->setDefaultRowHeight(22);
    Listbox1->handlers.cellAction = [this](int row, int column) { Listbox1_CellAction(row, column); };
    Listbox1->handlers.expandRow = [this](int row) { Listbox1_ExpandRow(row); };
}

void ClassTreeCheckList::setupListBox()
{
    if (onSetupListBox) onSetupListBox();
}

void ClassTreeCheckList::valueChanged()
{
    if (onValueChanged) onValueChanged();
}

// A child refused here is dropped with its whole subtree, because children are read only when
// their parent's row opens. The root does not pass through this test.
bool ClassTreeCheckList::listed(const ElementPtr& child) const
{
    const std::string type = child->type();
    if (vorn::equalsIgnoreCase(type, "class")) return true;
    return includeMode_ && vorn::equalsIgnoreCase(type, "folder");
}

void ClassTreeCheckList::addRow(const ElementPtr& element, const QIcon*)
{
    if (!element) return;
    const std::string id = element->id();
    if (id.empty()) return;
    int row;
    // An element with isInFileStore set gets a plain row, not a folder row, so the expansion at
    // the end skips it and its children stay unlisted.
    if (element->isInFileStore) {
        row = Listbox1->addRow(QStringList{QString::fromStdString(element->name()), QString()});
    } else {
        std::string text = element->objectiveCname();
        if (text.empty()) text = element->name();
        row = Listbox1->addFolder(QStringList{QString::fromStdString(text), QString()});
    }
    Listbox1->setCellTag(row, 1, Variant(id));
    const std::string icon = VornDocCore::getSize16IconForElement(element);
    if (!icon.empty()) Listbox1->setRowPicture(row, QIcon(vorn::resources::resourcePicture(QString::fromStdString(icon) + ".png")));
    // Must be set before the row is expanded: Listbox1_ExpandRow finds the element through this
    // tag and does nothing without it.
    Listbox1->setRowTag(row, Variant(element));
    // Rows added after the opening (a row collapsed and expanded again) are ticked here;
    // during the opening the ticks are set once the tree is built.
    if (!opening) tickFromList(row);
    // A row opened here opens once this row's parent is listed, not inside it: how deep
    // it lies is read from the list.
    if (Listbox1->isFolder(row) && Listbox1->rowDepth(row) < maxDepth) Listbox1->setExpanded(row, true);
}

void ClassTreeCheckList::Listbox1_ExpandRow(int row)
{
    const auto element = Listbox1->rowTag(row).as<VornDocCore::Element>();
    if (!element) return;
    element->setAttributeValue("un.d_eB", Variant(true));
    const std::int32_t count = element->childElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const ElementPtr child = element->childElement(i);
        if (child && listed(child)) addRow(child);
    }
}

void ClassTreeCheckList::tickFromList(int row)
{
    const auto list = nodeValue().as<VornArray>();
    if (!list) return;
    // With a stored list of one id, A, include mode ticks row A alone, while exclude mode ticks
    // all rows but A.
    const bool inList = list->hasObject(Listbox1->cellTag(row, 1));
    Listbox1->setCellCheck(row, 1, includeMode_ ? inList : !inList);
}

void ClassTreeCheckList::openingNode(const VornDocCore::NodePtr& node, std::int32_t)
{
    // The host's handler runs before the rows are removed, so it can set up columns or headings,
    // but rows it adds do not survive.
    setupListBox();
    Listbox1->deleteAllRows();
    const auto doc = node ? node->mainDocument() : nullptr;
    if (!doc) return;
    addRow(doc->root());
    const int rows = Listbox1->rowCount();
    for (int row = 0; row < rows; ++row) tickFromList(row);
}

void ClassTreeCheckList::Listbox1_CellAction(int row, int column)
{
    if (opening) return;
    // The click is read before anything is stored, so that nothing in between can
    // rebuild the rows under it.
    const bool ticked = Listbox1->cellCheck(row, column);
    const Variant id = Listbox1->cellTag(row, 1);
    if (!nodeValue().as<VornArray>()) {
        writeValue(Variant(std::make_shared<VornArray>()), true);
        if (!includeMode_) QApplication::beep();
    }
    const auto list = nodeValue().as<VornArray>();
    // With onlyOneSelection set the list stays untouched, and valueChanged below is still raised
    // for the host to act on.
    if (list && !onlyOneSelection && !id.isNil()) {
        // Unticking a row in exclude mode gives ticked false and add true, so its id joins the
        // list; ticking it again takes the id out. Include mode works the other way round.
        const bool add = includeMode_ ? ticked : !ticked;
        if (add) list->addUniqueObject(id);
        else list->removeObject(id);
    }
    valueChanged();
}
