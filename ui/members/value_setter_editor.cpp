/*
 * Puts a scheme popup and a name field above the argument controls of its base class, which is
 * handed the three scheme captions. All the work happens in the constructor.
 */
#include "ui/members/value_setter_editor.h"

#include "ui/editors/value_popup_editor.h"
#include "ui/editors/value_text_editors.h"
#include "ui/members/member_form.h"

using vorn::members::label;
using vorn::members::place;

ValueSetterEditor::ValueSetterEditor(QWidget* parent)
    : ArgumentListEditor(parent, {QStringLiteral("Property"), QStringLiteral("Setter Method"),
                                  QStringLiteral("Key Value Coding")})
{
    setBounds(0, 0, 574, 244);
    label(this, QStringLiteral("Scheme:"), 6, 7, 109, 20, "LT");
    ValuePopupEditor1 = new ValuePopupEditor(this);
    ValuePopupEditor1->propertyName = "setterScheme";
    place(ValuePopupEditor1, 120, 8, 450, 18, "LTR");
    ValueTextEditor2 = new ValueTextEditor(this);
    ValueTextEditor2->propertyName = "name";
    place(ValueTextEditor2, 120, 31, 450, 20, "LTR");
    label(this, QStringLiteral("Name:"), 6, 31, 109, 20, "LT");
    // The name row ends at 31 + 20 = 51, so controls starting at 57 clear it by 6.
    buildControls(57, 157, 218);
    vorn::members::tabInLayoutOrder(this);
    vorn::members::openChildren(this);
}
