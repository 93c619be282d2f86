/*
 * Lays out the fields of an object member and keeps a preview of the assignment statement that the
 * code generator would write for it. The fields edit the element by property name; typing in Name
 * or Assign To, or changing the scheme, leads to setOutputText, which asks the generator for the
 * line. The same generator check backs the refusal at the Assign To field, so field and preview
 * judge a text by one rule.
 */
#include "ui/members/object_editor.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

#include "codegen/member_writers.h"
#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/value_popup_editor.h"
#include "ui/editors/value_text_editors.h"
#include "ui/members/member_form.h"

using vorn::equalsIgnoreCase;
using vorn::members::label;
using vorn::members::place;

const char* const ObjectEditor::helpText =
    "Objects are created during the setup_object() method which is automatically included with this Class. \r\r"
    "Objects have their own property accessors. Additionally, you can have it assigned to a second method, "
    "property, or key value. \r\r"
    "If you specify a custom initializer, it should be in the form \"Class.alloc().customInitializer()\"\r\r"
    "Although it is possible to use a class other than the one that this object is a descendant of, you should not. "
    "That is, if this object is an NSView then the custom initializer should use an NSView or a descendant of "
    "NSView.";

ObjectEditor::ObjectEditor(QWidget* parent) : ViewGroupEditor(parent)
{
    setBounds(0, 0, 574, 338);
    label(this, QStringLiteral("Name:"), 6, 7, 109, 20, "LT");
    ValueTextEditor2 = new ValueTextEditor(this);
    ValueTextEditor2->propertyName = "name";
    place(ValueTextEditor2, 120, 7, 450, 20, "LTR");
    label(this, QStringLiteral("Scheme:"), 6, 30, 109, 20, "LT");
    ValuePopupEditor1 = new ValuePopupEditor(this);
    ValuePopupEditor1->propertyName = "setterScheme";
    place(ValuePopupEditor1, 119, 31, 450, 18, "LTR");
    label(this, QStringLiteral("Assign To:"), 5, 54, 109, 20, "LT");
    ValueTextEditor3 = new ValueTextEditor(this);
    ValueTextEditor3->propertyName = "assignment";
    place(ValueTextEditor3, 119, 54, 450, 20, "LTR");
    vorn::members::separator(this, 117, 79, 457, "LR");
    label(this, QStringLiteral("Custom Initializer:"), 5, 86, 109, 20, "LT");
    ValueTextEditor4 = new ValueTextEditor(this);
    ValueTextEditor4->propertyName = "initializer";
    place(ValueTextEditor4, 119, 86, 450, 20, "LTR");
    vorn::members::separator(this, 119, 111, 457, "LR");

    auto* well = new QFrame(this);
    well->setFrameShape(QFrame::Panel);
    well->setFrameShadow(QFrame::Sunken);
    // The frame and the preview label are siblings, and Qt stacks later siblings on top. The frame
    // must therefore be created before the label, which lies inside it: 127 to 559 within 118 to
    // 569.
    place(well, 118, 119, 451, 32, "LR");
    StaticText1 = new QLabel(QStringLiteral("self "), this);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(StaticText1, 127, 126, 432, 20, "LTR");

    // Each carriage return becomes a line feed, so the pairs in helpText turn into an empty line
    // between paragraphs.
    StaticText7 = new QLabel(QString::fromUtf8(helpText).replace('\r', '\n'), this);
    QFont small = StaticText7->font();
    small.setPixelSize(10);
    StaticText7->setFont(small);
    StaticText7->setWordWrap(true);
    StaticText7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(StaticText7, 117, 163, 451, 162, "LTRB");

    vorn::members::tabInLayoutOrder(this);

    ValuePopupEditor1->onSetupPopupMenu = [this](QComboBox*) {
        for (const char* row : {"No Assignment", "Property", "Setter Method", "Key Value Coding"})
            ValuePopupEditor1->addRow(QString::fromUtf8(row));
    };
    // The scheme decides the form of the statement, so a new choice needs a new preview even when
    // no text has changed.
    ValuePopupEditor1->onValueChanged = [this] { setOutputText(); };
    // The preview follows the fields as they are typed in; a text the generator cannot
    // write is refused at the field.
    for (ValueTextEditor* field : {ValueTextEditor2, ValueTextEditor3})
        connect(field->TextField1, &QLineEdit::textEdited, this, [this] { setOutputText(); });
    // An empty string means that the text is accepted; otherwise the returned text is the reason
    // for the refusal. The check depends on the scheme stored in the element, so the same text may
    // pass under one scheme and fail under another. Without an element nothing is refused.
    ValueTextEditor3->refusal = [this](const QString& text) {
        const VornDocCore::ElementPtr element = representedElement();
        if (!element) return std::string();
        const auto problem = VornCodeCore::objectAssignmentProblem(
            element->attributeValue("setterScheme").toString(), text.toStdString());
        return problem ? *problem : std::string();
    };
    // Comes after the popup's hooks and the refusal are set, so that they are in place when the
    // editors open.
    vorn::members::openChildren(this);
}

// setOutputText reads the texts shown in the fields, so the preview has to wait until the fields
// hold those of the new node.
void ObjectEditor::openingNodeFinal(const VornDocCore::NodePtr&, std::int32_t) { setOutputText(); }

// Mixes two sources: the scheme comes from the element, while name and target come from the
// fields, so that text not yet written to the model already counts in the preview. Without an
// element the old preview stays.
void ObjectEditor::setOutputText()
{
    const VornDocCore::ElementPtr element = representedElement();
    if (!element) return;
    // The owner that takes the object: a class, or the property it is set up under.
    const VornDocCore::ElementPtr parent = element->parentElement();
    // A parent that is a property is passed to the generator twice, as the owner and as the
    // property; for any other parent the property argument is null.
    const bool underProperty = parent && equalsIgnoreCase(parent->type(), "property");
    const auto document = element->mainDocument();
    const std::string n = ValueTextEditor2->TextField1->text().toStdString();
    const std::string a = ValueTextEditor3->TextField1->text().toStdString();
    std::string line;
    // A target that the check objects to gets a fixed notice, and the statement generator is not
    // called for it.
    if (VornCodeCore::objectAssignmentProblem(element->attributeValue("setterScheme").toString(), a))
        line = "<no re-assignment: \"Assign To\" is not usable>";
    else
        line = VornCodeCore::objectAssignmentStatement(element, parent, underProperty ? parent : nullptr, n, a,
                                                       document ? document->activeTarget() : nullptr);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Trailing line breaks are gone by now, so a statement made of nothing else counts as empty
    // too and gets the placeholder.
    StaticText1->setText(line.empty() ? QStringLiteral("<no re-assignment>") : QString::fromStdString(line));
}
