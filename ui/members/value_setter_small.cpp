/*
 * Shows a value setter as a 22-high row whose name and check box are bound by property name. The
 * value field is different: whenever a node is being opened, the setter's children are searched
 * and the field is opened on one of them.
 */
#include "ui/members/value_setter_small.h"

#include "foundation/ci_text.h"
#include "model/element.h"
#include "ui/editors/value_text_editors.h"
#include "ui/members/member_form.h"

using vorn::members::place;

ValueSetterSmall::ValueSetterSmall(QWidget* parent) : ViewGroupEditor(parent)
{
    setBounds(0, 0, 400, 22);
    // No property or element name is set here, because openFirst hands this field its node.
    ValueTextEditor2 = new ValueTextEditor(this);
    place(ValueTextEditor2, 102, 0, 277, 22, "LTR");
    ValueTextDisplay1 = new ValueTextDisplay(this);
    ValueTextDisplay1->propertyName = "name";
    place(ValueTextDisplay1, 0, 0, 100, 22, "LT");
    ValueBooleanEditor1 = new ValueBooleanEditor(this);
    ValueBooleanEditor1->propertyName = "applyValue";
    place(ValueBooleanEditor1, 381, 1, 19, 20, "TR");
    vorn::members::tabInLayoutOrder(this);
    vorn::members::openChildren(this);
}

void ValueSetterSmall::openingNode(const VornDocCore::NodePtr&, std::int32_t) { openFirst(); }

void ValueSetterSmall::openFirst()
{
    // Of several arguments the first is edited: the generated code takes a single value
    // from it, and it is the one listed first.
    const VornDocCore::ElementPtr setter = representedElement();
    if (!setter) return;
    const std::int32_t count = setter->childElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const VornDocCore::ElementPtr child = setter->childElement(i);
        // With a disconnected argument first and a connected one second, the second is bound; null
        // children are passed over.
        if (child && vorn::equalsIgnoreCase(child->type(), "argument") && !child->disconnectedFromDefinition()) {
            ValueTextEditor2->openNode(child, -1);
            return;
        }
    }
}
