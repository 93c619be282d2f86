/*
 * Puts the scheme popup and the name field above the argument list that the base class builds and
 * runs, with new arguments placed at the end.
 */
#include "ui/members/method_caller_editor.h"

#include "ui/editors/value_popup_editor.h"
#include "ui/editors/value_text_editors.h"
#include "ui/members/member_form.h"

using vorn::members::label;
using vorn::members::place;

MethodCallerEditor::MethodCallerEditor(QWidget* parent)
    : ArgumentListEditor(parent, {QStringLiteral("Method"), QStringLiteral("Property")})
{
    newArgumentsGoLast = true;
    setBounds(0, 0, 574, 244);
    label(this, QStringLiteral("Scheme:"), 7, 7, 109, 20, "LT");
    ValuePopupEditor1 = new ValuePopupEditor(this);
    ValuePopupEditor1->propertyName = "setterScheme";
    place(ValuePopupEditor1, 120, 7, 450, 20, "LTR");
    label(this, QStringLiteral("Name:"), 6, 35, 109, 20, "LT");
    ValueTextEditor2 = new ValueTextEditor(this);
    ValueTextEditor2->propertyName = "name";
    place(ValueTextEditor2, 120, 34, 450, 22, "LTR");
    label(this, QStringLiteral("Arguments:"), 6, 65, 109, 20, "LT");
    // Bounds and popup are set by now, as buildControls needs. With a width of 574 the "+" button
    // lands at 530 and "-" at 485; the list ends at 209, 4 pixels above the buttons.
    buildControls(91, 118, 213);
    vorn::members::tabInLayoutOrder(this);
    vorn::members::openChildren(this);
}
