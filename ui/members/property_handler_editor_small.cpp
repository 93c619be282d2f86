/*
 * Builds a one-row form in its constructor, with no other behaviour of its own. In the 505-wide
 * row the name takes 2 to 152, the value 158 to 477 and the check box 482 to 501.
 */
#include "ui/members/property_handler_editor_small.h"

#include "ui/editors/value_text_editors.h"
#include "ui/members/member_form.h"

using vorn::members::place;

PropertyHandlerEditorSmall::PropertyHandlerEditorSmall(QWidget* parent) : ViewGroupEditor(parent)
{
    setBounds(0, 0, 505, 35);
    ValueTextEditor3 = new ValueTextEditor(this);
    ValueTextEditor3->elementName = "value";
    place(ValueTextEditor3, 158, 6, 319, 22, "LTR");
    ValueBooleanEditor1 = new ValueBooleanEditor(this);
    ValueBooleanEditor1->propertyName = "applyValue";
    ValueBooleanEditor1->setToolTip(QStringLiteral("If true, this property will be assigned a value. Otherwise it won't."));
    place(ValueBooleanEditor1, 482, 7, 19, 20, "TR");
    // The row names the property it stands for.
    ValueTextDisplay1 = new ValueTextDisplay(this);
    ValueTextDisplay1->propertyName = "name";
    place(ValueTextDisplay1, 2, 6, 150, 22, "LT");
    // These two calls get only the form itself, so they follow the last child's creation.
    vorn::members::tabInLayoutOrder(this);
    vorn::members::openChildren(this);
}
