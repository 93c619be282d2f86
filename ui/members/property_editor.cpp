/*
 * Lays out the fields of a property and adds accessors to it. The fields edit the element through
 * the property or child element name given to each of them. Both buttons end in addAccessor, which
 * builds the new child outside the tree and attaches it as one undoable step; nothing on this page
 * needs refreshing afterwards, as it does not list the accessors.
 */
#include "ui/members/property_editor.h"

#include <QLabel>
#include <QPushButton>

#include "model/document.h"
#include "model/element.h"
#include "model/quiet_build.h"
#include "ui/editors/value_text_editors.h"
#include "ui/members/member_form.h"

using vorn::members::label;
using vorn::members::place;

const char* const PropertyEditor::helpText =
    "The getter and setter methods are owned by the class, not by the property. Getter and setter methods have the "
    "same name as the property which declares them. When getter and setter methods are used, a corresponding ivar "
    "is no longer generated. \r\r"
    "When getter and setters are assigned, do not declare a method with a signature that will match the getter or "
    "setter methods of this property.\r\r"
    "Architecture and platform are ignored for getters and setters. Declare a new property for different platforms. ";

PropertyEditor::PropertyEditor(QWidget* parent) : ViewGroupEditor(parent)
{
    setBounds(0, 0, 602, 389);
    ValueTextEditor1 = new ValueTextEditor(this);
    ValueTextEditor1->elementName = "dataType";
    place(ValueTextEditor1, 90, 36, 500, 20, "LTR");
    label(this, QStringLiteral("Data Type:"), 4, 36, 80, 20, "LT");
    ValueTextEditor2 = new ValueTextEditor(this);
    ValueTextEditor2->propertyName = "name";
    place(ValueTextEditor2, 90, 10, 500, 20, "LTR");
    label(this, QStringLiteral("Name:"), 4, 10, 80, 20, "LT");
    ValueTextEditor3 = new ValueTextEditor(this);
    ValueTextEditor3->elementName = "value";
    place(ValueTextEditor3, 90, 62, 471, 20, "LTR");
    label(this, QStringLiteral("Value:"), 4, 62, 80, 20, "LT");
    BevelButton1 = vorn::members::button(this, QStringLiteral("Add Getter"), 412, 92, 86, 22, "LT");
    BevelButton2 = vorn::members::button(this, QStringLiteral("Add Setter"), 504, 92, 86, 22, "LT");
    StaticText6 = new QLabel(QString::fromUtf8(helpText).replace('\r', '\n'), this);
    StaticText6->setWordWrap(true);
    StaticText6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(StaticText6, 90, 124, 500, 173, "LT");
    ValueBooleanEditor1 = new ValueBooleanEditor(this);
    ValueBooleanEditor1->propertyName = "applyValue";
    // Its right edge, 571 + 19 = 590, lines up with the wider fields (90 + 500), and the value
    // field stops 10 pixels before it at 561. Locked to the right, it keeps that gap while the
    // value field stretches.
    place(ValueBooleanEditor1, 571, 62, 19, 20, "TR");
    // The fields were not created in reading order. By position Tab goes from name (top 10) to
    // data type (36) and then to the value and ValueBooleanEditor1, which share the row at 62 and
    // are ordered by their left edges, 90 and 571. The two buttons take no focus and are left out.
    vorn::members::tabInLayoutOrder(this);
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    connect(BevelButton2, &QPushButton::clicked, this, [this] { BevelButton2_Action(); });
    vorn::members::openChildren(this);
}

void PropertyEditor::BevelButton1_Action() { addAccessor("getter"); }
void PropertyEditor::BevelButton2_Action() { addAccessor("setter"); }

// kind serves twice: as the element type of the accessor and as the base from which its name is
// made.
void PropertyEditor::addAccessor(const char* kind)
{
    // Without a shown property of a document nothing is added.
    const VornDocCore::ElementPtr property = representedElement();
    const auto doc = property ? property->mainDocument() : nullptr;
    if (!doc) return;
    // The accessor is built out of the tree without steps of its own; its addition is the
    // one step that Undo takes back whole.
    VornDocCore::QuietBuild build(*doc);
    const VornDocCore::ElementPtr accessor = doc->newElement();
    accessor->setRole("");
    accessor->setType(kind);
    // The name is asked of the property while the accessor is still outside it, so the accessor
    // itself is not yet among the children.
    accessor->setName(property->getUnusedName(kind, true, 1));
    // Must stay last: role, type and name have to be set while the accessor is still being built
    // quietly, so that they belong to the single step.
    build.addTo(property, accessor);
}
