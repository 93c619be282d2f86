/*
 * Links the popup's current row with the node's value in both directions. openingNode rebuilds the
 * rows and selects the one for the stored value; PopupMenu1_Change writes the user's choice
 * without protection, so the write itself brings openingNode round again before valueChanged is
 * raised. The opening flag keeps the index changes of such a rebuild from being written back as
 * choices.
 */
#include "ui/editors/value_popup_editor.h"

#include <QComboBox>

#include "foundation/vorn_array.h"
#include "ui/editors/editor_controls.h"
#include "ui/platform/popup_menu_extends.h"

using VornAppCore::VornArray;
using vorn::Variant;

ValuePopupEditor::ValuePopupEditor(QWidget* parent) : NodeValueEditor(parent)
{
    setBounds(0, 0, 300, 20);
    PopupMenu1 = new QComboBox(this);
    PopupMenu1->setObjectName("PopupMenu1");
    PopupMenu1->setGeometry(0, 0, 300, 20);
    setEdgeLocks(PopupMenu1, true, true, true, true);
    PopupMenu1->setFont(vorn::editors::systemFont11());
    // With a placeholder the popup no longer selects its first row by itself when rows
    // are added, so "no row selected" stays until a row is chosen.
    PopupMenu1->setPlaceholderText(QStringLiteral(" "));
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &ValuePopupEditor::PopupMenu1_Change);
}

ValuePopupEditor::~ValuePopupEditor()
{
    // The popup is a child widget and is destroyed later, by the QWidget destructor; a signal from
    // it then must not reach this object, whose own part is already gone.
    disconnect(PopupMenu1, nullptr, this, nullptr);
}

void ValuePopupEditor::addRow(const QString& text, const Variant& tag)
{
    // Adding an item can move the current index, so the earlier one is put back: -1 stays -1.
    const int previous = PopupMenu1->currentIndex();
    PopupMenu1->addItem(text);
    PopUpMenuExtends::setRowTag(*PopupMenu1, PopupMenu1->count() - 1, tag);
    if (PopupMenu1->currentIndex() != previous) PopupMenu1->setCurrentIndex(previous);
}

void ValuePopupEditor::setupPopupMenu(QComboBox* menu)
{
    if (onSetupPopupMenu) onSetupPopupMenu(menu);
}

void ValuePopupEditor::valueChanged()
{
    if (onValueChanged) onValueChanged();
}

void ValuePopupEditor::selectStored(const Variant& value)
{
    const std::string text = value.toString();
    if (useTag) PopUpMenuExtends::selectedTag(*PopupMenu1, text);
    else PopUpMenuExtends::selectedString(*PopupMenu1, text);
}

void ValuePopupEditor::openingNode(const VornDocCore::NodePtr&, std::int32_t)
{
    PopupMenu1->clear();
    setupPopupMenu(PopupMenu1);
    const Variant value = nodeValue();
    if (!setArrayValue) {
        selectStored(value);
        return;
    }
    std::shared_ptr<VornArray> list;
    if (value.isObject()) {
        // An object of another kind cannot serve as the list: nothing is shown or written.
        list = value.as<VornArray>();
        if (!list) return;
    } else {
        list = std::make_shared<VornArray>();
        // The notice of this write does not start another load, because opening is set while this
        // method runs.
        writeValue(Variant(list), false);
        list->append(Variant(PopUpMenuExtends::selectedString(*PopupMenu1)));
    }
    // Items after the first are not shown, and the next choice replaces the whole list with one
    // item.
    const Variant first = list->firstitem();
    if (!first.isNil()) selectStored(first);
}

void ValuePopupEditor::PopupMenu1_Change()
{
    if (opening) return;
    // Taken before the write, whose reload clears the popup.
    const Variant choice = useTag ? PopUpMenuExtends::selectedTag(*PopupMenu1)
                                  : Variant(PopUpMenuExtends::selectedString(*PopupMenu1));
    if (setArrayValue) {
        auto list = std::make_shared<VornArray>();
        list->append(choice);
        writeValue(Variant(list), false);
    } else {
        writeValue(choice, false);
    }
    valueChanged();
}
