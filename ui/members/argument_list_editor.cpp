/*
 * Keeps a three-column list (position, name, value) in step with the "argument" children of the
 * represented element. buildListBox reads the model into rows; each row carries its argument as
 * the row tag and the argument's value holder as a cell tag, and cell edits, drags and "-" reach
 * the model through these tags. Changes to the model come back through nodeChanged, which rebuilds
 * the whole list. protectFromChange is raised while a cell edit or a drag writes, so that the list
 * does not rebuild itself under its own change.
 */
#include "ui/members/argument_list_editor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <algorithm>

#include "foundation/ci_text.h"
#include "foundation/vorn_array.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/quiet_build.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_popup_editor.h"
#include "ui/editors/value_text_editors.h"
#include "ui/members/member_form.h"

using VornDocCore::DataHolder;
using VornDocCore::Element;
using VornDocCore::ElementPtr;
using VornDocCore::NodePtr;
using vorn::equalsIgnoreCase;
using vorn::Variant;

ArgumentListEditor::ArgumentListEditor(QWidget* parent, QStringList schemes)
    : ViewGroupEditor(parent), schemes_(std::move(schemes))
{
}

ArgumentListEditor::~ArgumentListEditor()
{
    // The handlers capture this, and a child widget outlives the body of its parent's destructor.
    // Emptied here, they cannot call into an editor that is already partly destroyed. The pointer
    // is still null if buildControls never ran.
    if (Listbox1) Listbox1->handlers = {};
}

// The subclass must have set its bounds and created ValuePopupEditor1 before this call: the list
// and button positions are computed from Width(), and the popup is dereferenced at the end to hook
// up its rows.
void ArgumentListEditor::buildControls(int listTop, int listHeight, int buttonTop)
{
    Listbox1 = new ListBox(this);
    vorn::members::place(Listbox1, 0, listTop, Width(), listHeight, "LTRB");
    Listbox1->setColumns(3);
    Listbox1->setHeadings({QStringLiteral(" "), QStringLiteral("Name"), QStringLiteral("Value")});
    Listbox1->setColumnWidths(QStringLiteral("35,80,"));
    Listbox1->setColumnType(1, ListBox::ColumnType::Editable);
    Listbox1->setColumnType(2, ListBox::ColumnType::Editable);
    Listbox1->setRootIsDecorated(false);
    Listbox1->setFrameShape(QFrame::NoFrame);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->header()->setSectionsMovable(false);
    Listbox1->setFont(vorn::editors::systemFont11());
    Listbox1->enableDragReorder = true;
    Listbox1->setDragDropMode(QAbstractItemView::InternalMove);

    BevelButton2 = vorn::members::button(this, QStringLiteral("-"), Width() - 89, buttonTop, 40, 22, "RB");
    BevelButton1 = vorn::members::button(this, QStringLiteral("+"), Width() - 44, buttonTop, 40, 22, "RB");

    Listbox1->handlers.cellAction = [this](int row, int column) { Listbox1_CellAction(row, column); };
    Listbox1->handlers.dragReorderRows = [this](int p, int parentRow) { return Listbox1_DragReorderRows(p, parentRow); };
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    connect(BevelButton2, &QPushButton::clicked, this, [this] { BevelButton2_Action(); });
    ValuePopupEditor1->onSetupPopupMenu = [this](QComboBox*) {
        for (const QString& s : schemes_) ValuePopupEditor1->addRow(s);
    };
}

void ArgumentListEditor::openingNode(const NodePtr&, std::int32_t) { buildListBox(); }

// Undoes what fillRow did for each listed argument: takes this editor off the argument's editors
// and drops the shared reference held in listed_.
void ArgumentListEditor::releaseArguments()
{
    for (const ElementPtr& a : listed_) a->editors().removeObject(this);
    listed_.clear();
}

void ArgumentListEditor::buildListBox()
{
    // Comes first, while listed_ still names the old arguments; one that has left the element
    // would otherwise stay registered with this editor.
    releaseArguments();
    VornAppCore::VornArray arguments;
    VornAppCore::VornArray keys;
    if (const ElementPtr element = representedElement()) {
        const std::int32_t count = element->childElementCount();
        for (std::int32_t i = 0; i < count; ++i) {
            const ElementPtr child = element->childElement(i);
            if (!child || !equalsIgnoreCase(child->type(), "argument") || child->disconnectedFromDefinition()) continue;
            arguments.append(Variant(child));
            // keys runs parallel to arguments, one position for each argument taken, so that
            // sortUsing can order the arguments by it. Children skipped above must add to neither
            // array.
            keys.append(child->memberIndex());
        }
    }
    arguments.sortUsing(keys);
    Listbox1->deleteAllRows();
    for (const Variant& a : arguments) addRow(a.as<Element>());
    // Closes gaps and duplicates left in the stored positions: arguments at 0, 2 and 5 become 0, 1
    // and 2 in the same order.
    applyNewIndexes();
}

void ArgumentListEditor::fillRow(int row, const ElementPtr& argument)
{
    Listbox1->setRowTag(row, Variant(argument));
    Listbox1->setCell(row, 1, QString::fromStdString(argument->name()));
    Listbox1->setCellEditable(row, 1, true);
    Listbox1->setCell(row, 2, QString::fromStdString(argument->value()->data().toString()));
    // Listbox1_CellAction writes an edited value to this holder, so the tag must be set together
    // with the text.
    Listbox1->setCellTag(row, 2, Variant(argument->value()));
    Listbox1->setCellEditable(row, 2, true);
    // Registered on the argument so that its changes made elsewhere reach the list.
    argument->editors().addUniqueObject(this);
    // The same argument can come here twice without a release in between, as when a drag removes
    // its row and inserts it again; it is kept once.
    if (std::find(listed_.begin(), listed_.end(), argument) == listed_.end()) listed_.push_back(argument);
}

void ArgumentListEditor::addRow(const ElementPtr& argument)
{
    Listbox1->addRow(QString::fromStdString(argument->memberIndex().toString()));
    fillRow(Listbox1->lastIndex(), argument);
}

void ArgumentListEditor::insertRow(const ElementPtr& argument, int position)
{
    // With three rows, a position of 7 becomes 3, which appends, and -1 becomes 0.
    const int clamped = std::clamp(position, 0, Listbox1->rowCount());
    Listbox1->insertRow(clamped, {QString::fromStdString(argument->memberIndex().toString())});
    // Counts on lastIndex naming the row just inserted, which may lie in the middle, and not the
    // bottom row of the list.
    fillRow(Listbox1->lastIndex(), argument);
}

// Makes row order the truth: each argument's position becomes its row number, counted from 0, and
// column 0 shows the same number. Call it after the rows are in their final order.
void ArgumentListEditor::applyNewIndexes()
{
    for (int row = 0; row < Listbox1->rowCount(); ++row) {
        if (const ElementPtr argument = Listbox1->rowTag(row).as<Element>()) argument->setMemberIndex(Variant(row));
        Listbox1->setCell(row, 0, QString::number(row));
    }
}

void ArgumentListEditor::Listbox1_CellAction(int row, int column)
{
    const QString text = Listbox1->cell(row, column);
    // The edit is already in the cell: the notice of the write must not rebuild the list.
    const bool wasProtected = protectFromChange;
    protectFromChange = true;
    // A cell left with the text the model already holds changes nothing: it writes
    // nothing, so it makes no undo step and no unsaved change, as the text fields do.
    const std::string typed = text.toStdString();
    if (column == 2) {
        if (const auto holder = Listbox1->cellTag(row, 2).as<DataHolder>())
            if (typed != holder->data().toString()) holder->setData(Variant(typed));
    } else if (column == 1) {
        if (const ElementPtr argument = Listbox1->rowTag(row).as<Element>())
            if (typed != argument->name()) argument->setName(typed);
    }
    // Put back rather than cleared, so that a call made under an outer protected write leaves that
    // protection on.
    protectFromChange = wasProtected;
}

bool ArgumentListEditor::Listbox1_DragReorderRows(int newPosition, int /*parentRow*/)
{
    const bool wasProtected = protectFromChange;
    protectFromChange = true;
    const int selected = Listbox1->listIndex();
    if (const ElementPtr argument = selected >= 0 ? Listbox1->rowTag(selected).as<Element>() : nullptr) {
        // The argument is held by the local pointer while its row is gone. newPosition is applied
        // to the list without that row: dragging A in A, B, C to 2 leaves B, C and then gives B,
        // C, A, renumbered 0 to 2.
        Listbox1->removeRow(selected);
        insertRow(argument, newPosition);
        applyNewIndexes();
        // The selection follows the moved row, which lastIndex still names because renumbering
        // adds no row.
        Listbox1->setListIndex(Listbox1->lastIndex());
    }
    protectFromChange = wasProtected;
    return true;
}

void ArgumentListEditor::BevelButton1_Action()
{
    const ElementPtr element = representedElement();
    const auto doc = element ? element->mainDocument() : nullptr;
    if (!doc) return;
    // Built quietly: adding it to the member is the one step Undo takes back whole.
    VornDocCore::QuietBuild build(*doc);
    const ElementPtr argument = doc->newElement();
    argument->setType("argument");
    argument->setRole("definition");
    argument->setName("parTitle");
    argument->value()->setData(Variant("0"));
    // Rows are numbered from 0, so with three rows the new argument gets 3 and sorts behind 2. It
    // must be set before addTo, because the rebuild that follows the addition sorts by it.
    if (newArgumentsGoLast) argument->setMemberIndex(Variant(Listbox1->rowCount()));
    // No row is added by hand: the "addedElement" notice reaches nodeChanged, which rebuilds the
    // list.
    build.addTo(element, argument);
}

void ArgumentListEditor::BevelButton2_Action()
{
    const ElementPtr element = representedElement();
    const int selected = Listbox1->listIndex();
    const ElementPtr argument = selected >= 0 ? Listbox1->rowTag(selected).as<Element>() : nullptr;
    // The parent test makes sure that the tagged argument still belongs to the element shown
    // before it is removed. The row goes with the rebuild on "deletedElement".
    if (element && argument && argument->parentElement() == element) element->removeChildElement(argument, true);
}

void ArgumentListEditor::nodeChanged(const NodePtr& node, const std::string& kind, const Variant&, const Variant&,
                                     const Variant&)
{
    // While a node is being opened, openingNode builds the list itself, so notices arriving then
    // are passed over.
    if (protectFromChange || opening) return;
    if (node == representedNode) {
        if (equalsIgnoreCase(kind, "addedElement") || equalsIgnoreCase(kind, "deletedElement")) buildListBox();
        return;
    }
    // A listed argument renamed or given a new value by another editor, or by Undo.
    if (std::find(listed_.begin(), listed_.end(), node) != listed_.end()) buildListBox();
}
