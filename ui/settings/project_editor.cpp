/*
 * Builds the project settings form: two check-box lists for platforms and architectures and one
 * editor for frameworks, each bound to a node property by name. The constructor places the
 * controls, hooks up the functions that supply the two lists' rows, then opens the editors. The
 * row texts come from settings_choices, while the editors themselves read and write the node.
 */
#include "ui/settings/project_editor.h"

#include <QLabel>

#include "ui/editors/list_box.h"
#include "ui/settings/settings_choices.h"
#include "ui/editors/value_list_box_include_in_array.h"
#include "ui/settings/value_imported_frameworks.h"

ProjectEditor::ProjectEditor(QWidget* parent) : ViewGroupEditor(parent)
{
    setBounds(0, 0, 614, 415);
    CreateControls();
}

void ProjectEditor::CreateControls()
{
    auto label = [this](const char* name, const char* text, int left, int top, int width) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(left, top, width, 20);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setEdgeLocks(l, true, true, false, false);
    };
    // propertyName ties an editor to the attribute it edits, so a wrong string here would make the
    // editor work on another property.
    auto place = [](NodeValueEditor* editor, const char* name, const char* property, int top, int height) {
        editor->setObjectName(name);
        editor->propertyName = property;
        editor->setGeometry(166, top, 427, height);
        setEdgeLocks(editor, true, true, true, false);
    };

    // Creation order differs from the order on screen. From the top, platforms take 14 to 111,
    // architectures 123 to 220 and frameworks 226 to 395, inside the form's height of 415.
    label("StaticText6", "Architectures:", 14, 123, 141);
    ValueListBoxIncludeInArray2 = new ValueListBoxIncludeInArray(this);
    place(ValueListBoxIncludeInArray2, "ValueListBoxIncludeInArray2", "architectures", 123, 97);
    label("StaticText3", "Platforms:", 14, 14, 148);
    ValueListBoxIncludeInArray3 = new ValueListBoxIncludeInArray(this);
    place(ValueListBoxIncludeInArray3, "ValueListBoxIncludeInArray3", "platforms", 14, 97);
    label("StaticText7", "Imported Frameworks", 13, 232, 141);
    ValueImportedFrameworks1 = new ValueImportedFrameworks(this);
    place(ValueImportedFrameworks1, "ValueImportedFrameworks1", "frameworks", 226, 169);

    // Set before open() so that an opening finds the hook; the list editor has no rows of its own
    // and without it would stay empty.
    ValueListBoxIncludeInArray2->onSetupListBox = [this](const VornDocCore::NodePtr&) {
        ValueListBoxIncludeInArray2_setupListBox();
    };
    ValueListBoxIncludeInArray3->onSetupListBox = [this](const VornDocCore::NodePtr&) {
        ValueListBoxIncludeInArray3_setupListBox();
    };
    // Opening the editors makes them the form's fields, in creation order.
    ValueListBoxIncludeInArray2->open();
    ValueListBoxIncludeInArray3->open();
    ValueImportedFrameworks1->open();
}

void ProjectEditor::ValueListBoxIncludeInArray2_setupListBox()
{
    // The list editor calls this each time it opens a node, and addRow appends, so without
    // clearing first the rows would double. The editor sets the check marks after this returns.
    ValueListBoxIncludeInArray2->Listbox1->deleteAllRows();
    for (const std::string& architecture : vorn::settings::projectArchitectures())
        ValueListBoxIncludeInArray2->addRow(QString::fromStdString(architecture), QString());
}

void ProjectEditor::ValueListBoxIncludeInArray3_setupListBox()
{
    ValueListBoxIncludeInArray3->Listbox1->deleteAllRows();
    for (const std::string& platform : vorn::settings::projectPlatforms())
        ValueListBoxIncludeInArray3->addRow(QString::fromStdString(platform), QString());
}
