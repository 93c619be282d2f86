/*
 * Shows the superclass links of an element and lets the user add, remove and rename them.
 * SimpleSuperList makes a row per link and keeps the link as row tag; the tag of column 1 is set
 * when the link points to an element and is absent when it holds a name, and painting, typing and
 * watching go by that tag. ValueSupers wraps the list, adds the two buttons and joins the editor
 * lists of the superclasses shown, so that renaming one of them reloads the rows. While a cell
 * edit is handled, protectFromChange holds such reloads back.
 */
#include "ui/editors/value_supers.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>

#include "foundation/ci_text.h"
#include "model/attribute.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"
#include "ui/editors/editor_controls.h"

using VornDocCore::Element;
using VornDocCore::ElementPtr;
using VornDocCore::superClassAssociation;
using vorn::Variant;

namespace {

// The time is cut to whole milliseconds and shown in the local time zone, in the default locale's
// long format.
QString longTime(std::chrono::system_clock::time_point t)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms), QLocale::LongFormat);
}

}  // namespace

// ---- SimpleSuperList

SimpleSuperList::SimpleSuperList(QWidget* parent) : ListBox(parent)
{
    handlers.cellTextPaint = [this](QPainter& g, int row, int column, const QRect& rect) {
        return cellTextPaint(g, row, column, rect);
    };
}

void SimpleSuperList::editingStart()
{
    if (onEditingStart) onEditingStart();
}

void SimpleSuperList::editingEnd()
{
    if (onEditingEnd) onEditingEnd();
}

void SimpleSuperList::loadNode(const ElementPtr& element)
{
    deleteAllRows();
    if (!element) return;
    // The links load when typeOfSuper is "class", "all" or empty; with another value the list
    // stays empty.
    if (!vorn::equalsIgnoreCase(typeOfSuper, "class") && !typeOfSuper.empty() &&
        !vorn::equalsIgnoreCase(typeOfSuper, "all"))
        return;
    const auto supers = element->listForReading("supers");
    const std::int32_t count = supers->count();
    for (std::int32_t i = 0; i < count; ++i) {
        const auto link = supers->item(i).as<superClassAssociation>();
        // Skipped items make row numbers differ from list positions: with a link, something else
        // and a link, the second row stands for item 2. Later steps therefore go by the row tag,
        // not the row number.
        if (!link) continue;
        const int row = addRow(QStringList{QString::fromStdString(link->powerManner), QString()});
        setRowTag(row, Variant(link));
        setCellHelpTag(row, 0, QStringLiteral("Last Synced at ") + longTime(link->lastSync));
        if (const auto superclass = link->value.as<Element>()) {
            setCell(row, 1, QString::fromStdString(superclass->name()));
            setCellTag(row, 1, Variant(superclass));
            setCellHelpTag(row, 1, QStringLiteral("ID:") + QString::fromStdString(superclass->id()));
        } else if (link->value.isText()) {
            setCell(row, 1, QString::fromStdString(std::string(link->value.text())));
            setCellEditable(row, 1, true);
            if (const ElementPtr resolved = link->resolve_.lock())
                setCellHelpTag(row, 1, QStringLiteral("ID weak:") + QString::fromStdString(resolved->id()));
        }
    }
}

bool SimpleSuperList::cellTextPaint(QPainter& g, int row, int column, const QRect& rect)
{
    // The tag decides, not the text, so a name typed by the user is not drawn underlined in blue.
    // True is returned only for a cell drawn here.
    if (column != 1 || !cellTag(row, column).as<Element>()) return false;
    QFont font = this->font();
    font.setUnderline(true);
    g.setFont(font);
    g.setPen(QColor(0, 0, 255));
    // Insets of 4 on the left and 2 on the right: a cell 100 wide leaves 94 for the text.
    g.drawText(rect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell(row, column));
    return true;
}

void SimpleSuperList::cellActionEvent(int row, int column)
{
    // Start and end must enclose the change: ValueSupers sets protectFromChange between them, so a
    // notice from the refresh cannot rebuild the rows while this one is being handled.
    editingStart();
    // A name typed into the row of a link by name is stored in the link, and the class
    // that owns it refreshes what it inherits. A link without an owner is only stored.
    if (column == 1 && !cellTag(row, column).as<Element>()) {
        if (const auto link = rowTag(row).as<superClassAssociation>()) {
            link->value = Variant(cell(row, column).toStdString());
            if (const ElementPtr owner = link->controllingClass.lock()) {
                // The link changes in place: an edit of the project without an undo step.
                if (const auto doc = owner->mainDocument()) doc->noteEditWithoutUndoStep();
                owner->InheritanceRefresh(false);
            }
        }
    }
    editingEnd();
}

// ---- ValueSupers

ValueSupers::ValueSupers(QWidget* parent) : NodeValueEditor(parent)
{
    setBounds(0, 0, 300, 156);
    Listbox2 = new SimpleSuperList(this);
    Listbox2->setObjectName("Listbox2");
    Listbox2->setGeometry(0, 0, 300, 115);
    setEdgeLocks(Listbox2, true, true, true, true);
    Listbox2->setFont(vorn::editors::systemFont11());
    Listbox2->setColumns(2);
    Listbox2->setHeadings({"Type", "Super"});
    Listbox2->setColumnWidths("50,");
    Listbox2->header()->setSectionsMovable(false);
    Listbox2->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox2->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox2->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox2->typeOfSuper = "class";
    Listbox2->setDefaultRowHeight(22);
    Listbox2->onEditingStart = [this] { protectFromChange = true; };
    Listbox2->onEditingEnd = [this] { protectFromChange = false; };

    BevelButton2 = new QPushButton(QStringLiteral("Add"), this);
    BevelButton2->setObjectName("BevelButton2");
    BevelButton2->setGeometry(232, 124, 68, 22);
    setEdgeLocks(BevelButton2, false, false, true, true);
    connect(BevelButton2, &QPushButton::clicked, this, &ValueSupers::BevelButton2_Action);

    BevelButton3 = new QPushButton(QStringLiteral("-"), this);
    BevelButton3->setObjectName("BevelButton3");
    BevelButton3->setGeometry(0, 124, 23, 22);
    setEdgeLocks(BevelButton3, true, false, false, true);
    connect(BevelButton3, &QPushButton::clicked, this, &ValueSupers::BevelButton3_Action);
}

void ValueSupers::openingNode(const VornDocCore::NodePtr&, std::int32_t)
{
    // nodeChanged also runs while protectFromChange is set and may call reloadNode, so the base's
    // own check is not enough and the load has to stop here.
    if (protectFromChange) return;
    Listbox2->loadNode(representedElement());
    // The project stands above every class: it takes no superclass, so Add is offered
    // only where a link can be made.
    const ElementPtr element = representedElement();
    BevelButton2->setEnabled(element && !vorn::equalsIgnoreCase(element->type(), "project"));
    // Registrations from the previous load are undone before new ones are made; otherwise a
    // superclass no longer shown would go on sending its notices here. The references are weak, so
    // one already destroyed is passed over.
    for (const auto& kept : watched_)
        if (const ElementPtr superclass = kept.lock()) superclass->editors().removeObject(this);
    watched_.clear();
    for (int row = 0; row < Listbox2->rowCount(); ++row)
        if (const ElementPtr superclass = Listbox2->cellTag(row, 1).as<Element>();
            superclass && superclass != representedNode) {
            // The represented node is left out because its list already holds this editor; put
            // among the watched ones, it would be dropped from that list at the next load.
            superclass->editors().addUniqueObject(this);
            watched_.push_back(superclass);
        }
}

void ValueSupers::nodeChanged(const VornDocCore::NodePtr& node, const std::string& kind, const Variant& value1,
                              const Variant&, const Variant&)
{
    if (!vorn::equalsIgnoreCase(kind, "attributeValueChanged") || !node) return;
    const auto attribute = value1.as<VornDocCore::Attribute>();
    if (!attribute) return;
    // The element's own links replaced, or a superclass it shows renamed.
    const bool links = node == representedNode && (vorn::equalsIgnoreCase(attribute->tag, "supers") ||
                                                   vorn::equalsIgnoreCase(attribute->tag, "superBase"));
    // If A shows its superclass B, renaming B reloads the rows, while renaming A does not, as its
    // own name is not among them.
    const bool renamed = node != representedNode && vorn::equalsIgnoreCase(attribute->tag, "name");
    if (links || renamed) reloadNode();
}

void ValueSupers::BevelButton2_Action()
{
    const ElementPtr element = representedElement();
    if (!element || !BevelButton2->isEnabled()) return;
    auto link = std::make_shared<superClassAssociation>();
    link->powerManner = "weak";
    // A text value makes loadNode give the new row an editable cell where the superclass name can
    // be typed.
    link->value = Variant(std::string());
    element->addSuperClass(Variant(link), false);
    reloadNode();
}

void ValueSupers::BevelButton3_Action()
{
    const ElementPtr element = representedElement();
    const int row = Listbox2->listIndex();
    // Without a selected row the index is negative and nothing is removed.
    if (!element || row < 0) return;
    // The selected row's own link, whatever its manner or kind of value.
    const auto link = Listbox2->rowTag(row).as<superClassAssociation>();
    if (!link) return;
    element->removeSuperClass(Variant(link));
    reloadNode();
}
