/*
 * Builds the form of a build target from one table of control specifications, which gives each
 * control its class, position, page and bound property. CreateControls makes the widgets, looks up
 * by name those that need settings or handlers, and opens the editors last. Every control is a
 * direct child of the form, also those that seem to lie on a tab page: each carries its page
 * number as a property, and showPage shows or hides it by that number. A change of platform or
 * architecture reloads the list of linked frameworks. Keyboard focus follows the positions on
 * screen and not the order of creation.
 */
#include "ui/settings/target_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_popup_editor.h"
#include "ui/editors/value_text_editors.h"
#include "ui/pictures/app_pictures.h"
#include "ui/settings/settings_choices.h"
#include "ui/editors/value_list_box_class_tree.h"
#include "ui/editors/value_list_box_include_in_array.h"

namespace { namespace VORN_UNITY_ID {

// Selects the widget class that CreateControls makes. Label and Tabs are plain widgets; the other
// kinds are value editors that get a propertyName and are opened.
enum class Kind { Label, Popup, Text, Tabs, ExcludeTree, IncludeTree, CheckList };
// Classes to Info count from 0 and must keep the order of pageTitles, because showPage compares
// them with the tab index. Above is -1, which matches no tab, and marks controls that stay visible
// on every page.
enum Page { Above = -1, Classes, Product, Frameworks, Architecture, Build, Info };

// One-letter columns for the four lock flags of the table; o stands for an edge that is not
// locked.
constexpr bool L = true, T = true, R = true, B = true, o = false;

// One control of the form, in the order the form creates them.
struct ControlSpec {
    // Becomes the objectName. CreateControls finds its member pointers by this text, so a row
    // renamed here without its lookup leaves a null pointer that is used soon after.
    const char* name;
    Kind kind;
    // Pixels in the form's own coordinates, not those of a tab page, for a form of 614 by 559.
    int left, top, width, height;
    bool lockLeft, lockTop, lockRight, lockBottom;
    // A Page value, stored on the widget as its dynamic property "page".
    int page;
    const char* text;      // a label's text; empty for editors
    const char* property;  // an editor's propertyName
    bool bold = false;
    bool alignLeft = false;
    // Tool tip text; with an empty one no tool tip is set.
    const char* help = "";
};

// clang-format off
const std::vector<ControlSpec>& formControls()
{
    // The order of the rows matters. Qt draws later siblings over earlier ones, so a control of a
    // page must come after TabPanel1, which covers y 124 to 559; the frameworks list, at y 192 to
    // 539, would otherwise lie hidden behind it. The order is also the one in which the editors
    // are opened.
    static const std::vector<ControlSpec> controls = {
        {"StaticText1", Kind::Label, 14, 39, 148, 20, L, T, o, o, Above, "Platform:", ""},
        {"StaticText3", Kind::Label, 14, 67, 148, 20, L, T, o, o, Above, "Product Name:", ""},
        {"ValueTextEditor1", Kind::Text, 167, 65, 427, 22, L, T, R, o, Above, "", "productName", false, false, "${PRODUCT_NAME}"},
        {"StaticText5", Kind::Label, 14, 14, 148, 20, L, T, o, o, Above, "Product Type:", ""},
        {"ValuePopupEditor1", Kind::Popup, 167, 14, 427, 20, L, T, R, o, Above, "", "productType"},
        {"TabPanel1", Kind::Tabs, 0, 124, 614, 435, L, T, R, B, Above, "", ""},
        {"ValueListBoxIncludeInArray2", Kind::CheckList, 14, 188, 580, 351, L, T, R, o, Architecture, "", "architectures"},
        {"StaticText2", Kind::Label, 14, 167, 300, 20, L, T, o, o, Frameworks, "Frameworks (Link Binary With):", "", false, true, "$(FRAMEOWKRS)"},
        {"ValueListBoxIncludeInArrayTwoValues1", Kind::CheckList, 14, 192, 580, 347, L, T, R, o, Frameworks, "", "includedFrameworks"},
        {"StaticText9", Kind::Label, 14, 510, 586, 39, L, o, R, B, Classes,
         "Uncheck all the classes that you wish to disable for this target. New classes are automatically enabled for all targets.",
         "", false, true},
        {"ValueListBoxExcludeClass1", Kind::ExcludeTree, 14, 167, 580, 337, L, T, R, B, Classes, "", "disabledClasses"},
        {"StaticText10", Kind::Label, 14, 169, 300, 20, L, T, o, o, Product, "Copy Into /Resources:", "", true, true},
        {"ValueListBoxIncludeClassOrFolder1", Kind::IncludeTree, 14, 195, 580, 192, L, T, R, B, Product, "", "copyIntoResources"},
        {"StaticText13", Kind::Label, 14, 399, 300, 20, L, o, o, B, Product, "Copy Into /Frameworks", "", true, true},
        {"CopyIntoFrameworks", Kind::CheckList, 14, 423, 580, 116, L, o, R, B, Product, "", "copyInFrameworks"},
        {"ValueTextEditor2", Kind::Text, 167, 189, 143, 22, L, T, R, o, Info, "", "principalClass"},
        {"StaticText4", Kind::Label, 38, 189, 124, 20, L, T, o, o, Info, "Principal Class:", ""},
        {"ValueTextEditor4", Kind::Text, 167, 215, 143, 22, L, T, R, o, Info, "", "iconFile"},
        {"StaticText12", Kind::Label, 38, 215, 124, 20, L, T, o, o, Info, "Icon File:", ""},
        {"ValueTextEditor5", Kind::Text, 167, 162, 427, 22, L, T, R, o, Build, "", "compiler"},
        {"StaticText8", Kind::Label, 14, 162, 148, 20, L, T, o, o, Build, "Compiler:", ""},
        {"ValuePopupEditor4", Kind::Popup, 167, 194, 427, 20, L, T, R, o, Build, "", "sdk"},
        {"StaticText11", Kind::Label, 14, 194, 148, 20, L, T, o, o, Build, "SDK:", ""},
        {"ValueTextEditor6", Kind::Text, 451, 215, 143, 22, o, T, R, o, Info, "", "mainNibFile"},
        {"StaticText14", Kind::Label, 322, 215, 124, 20, o, T, R, o, Info, "Main Interface (NIB/XIB):", ""},
        {"ValueTextEditor7", Kind::Text, 167, 163, 143, 22, L, T, R, o, Info, "", "productIdentifier"},
        {"StaticText15", Kind::Label, 38, 163, 124, 20, L, T, o, o, Info, "Identifier:", ""},
        {"StaticText18", Kind::Label, 322, 189, 124, 20, o, T, R, o, Info, "Version:", ""},
        {"ValueTextEditor10", Kind::Text, 451, 189, 143, 22, o, T, R, o, Info, "", "productVersion"},
        {"ValueTextEditor11", Kind::Text, 451, 163, 143, 22, o, T, R, o, Info, "", "productMacType"},
        {"StaticText19", Kind::Label, 322, 163, 124, 20, o, T, R, o, Info, "Type:", ""},
        {"ValuePopupEditor3", Kind::Popup, 167, 39, 427, 20, L, T, R, o, Above, "", "platforms"},
        {"ValueTextEditor3", Kind::Text, 167, 92, 427, 22, L, T, R, o, Above, "", "productExtension"},
        {"StaticText7", Kind::Label, 14, 92, 148, 20, L, T, o, o, Above, "Extension:", ""},
    };
    return controls;
}
// clang-format on

const char* const pageTitles[] = {"Classes", "Product", "Frameworks", "Architecture", "Build", "Info"};

} }  // namespace

TargetEditor::TargetEditor(QWidget* parent) : ViewGroupEditor(parent)
{
    // The size the table is laid out for: TabPanel1 is 614 wide and ends at 124 + 435 = 559. It is
    // set first so that the form already has this size when the edge locks are applied.
    setBounds(0, 0, 614, 559);
    CreateControls();
}

// Works in passes: make all widgets, fetch the members by name, set their options, attach the
// handlers, then open the editors. Opening asks the handlers for rows and uses the options, so it
// has to come after both.
void TargetEditor::CreateControls()
{
    using VORN_UNITY_ID::Kind;
    // Holds the value editors only; labels and the tab panel have no attribute to open.
    std::vector<Control*> toOpen;
    for (const VORN_UNITY_ID::ControlSpec& spec : VORN_UNITY_ID::formControls()) {
        QWidget* widget = nullptr;
        NodeValueEditor* editor = nullptr;
        switch (spec.kind) {
        case Kind::Label: {
            auto* label = new QLabel(QString::fromUtf8(spec.text), this);
            // The program's one font; our system font runs wider than the one the form
            // was drawn for, so a one-line label that would be cut off gets a smaller
            // size of it instead.
            QFont font = vorn::editors::systemFont11();
            font.setBold(spec.bold);
            // Labels up to 30 high have one line. In a label 148 wide the text may take 146
            // pixels: a text of 150 lowers the font by one pixel and is measured again. The loop
            // stops at 8 pixels even when the text is still too wide.
            if (spec.height <= 30) {
                while (font.pixelSize() > 8 &&
                       QFontMetrics(font).horizontalAdvance(QString::fromUtf8(spec.text)) > spec.width - 2)
                    font.setPixelSize(font.pixelSize() - 1);
            }
            label->setFont(font);
            label->setAlignment((spec.alignLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            label->setWordWrap(spec.height > 30);
            // Replaces the alignment set above: a wrapped text starts at the top left, whatever
            // alignLeft says.
            if (spec.height > 30) label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case Kind::Tabs: {
            TabPanel1 = new QTabWidget(this);
            TabPanel1->tabBar()->setFont(vorn::editors::systemFont11());
            // The pages stay empty widgets that only give the panel its tabs. Putting controls
            // into them would hide those controls from named and showPage, which look at direct
            // children of the form.
            for (const char* title : VORN_UNITY_ID::pageTitles) TabPanel1->addTab(new QWidget, title);
            widget = TabPanel1;
            break;
        }
        case Kind::Popup: editor = new ValuePopupEditor(this); break;
        case Kind::Text: editor = new ValueTextEditor(this); break;
        case Kind::ExcludeTree: editor = new ValueListBoxExcludeClass(this); break;
        case Kind::IncludeTree: editor = new ValueListBoxIncludeClassOrFolder(this); break;
        case Kind::CheckList: editor = new ValueListBoxIncludeInArray(this); break;
        }
        if (editor) {
            editor->propertyName = spec.property;
            widget = editor;
            toOpen.push_back(editor);
        }
        widget->setObjectName(spec.name);
        widget->setGeometry(spec.left, spec.top, spec.width, spec.height);
        // Read back by showPage; a child without this property is left alone there.
        widget->setProperty("page", spec.page);
        if (*spec.help) widget->setToolTip(QString::fromUtf8(spec.help));
        setEdgeLocks(widget, spec.lockLeft, spec.lockTop, spec.lockRight, spec.lockBottom);
    }

    // Looks at direct children only, so a widget inside an editor is never returned. The casts
    // below are unchecked: the class named there must agree with the Kind of the table row.
    auto named = [this](const char* name) { return findChild<QWidget*>(name, Qt::FindDirectChildrenOnly); };
    ValuePopupEditor1 = static_cast<ValuePopupEditor*>(named("ValuePopupEditor1"));
    ValuePopupEditor3 = static_cast<ValuePopupEditor*>(named("ValuePopupEditor3"));
    ValuePopupEditor4 = static_cast<ValuePopupEditor*>(named("ValuePopupEditor4"));
    ValueTextEditor1 = static_cast<ValueTextEditor*>(named("ValueTextEditor1"));
    ValueTextEditor3 = static_cast<ValueTextEditor*>(named("ValueTextEditor3"));
    ValueListBoxExcludeClass1 = static_cast<ValueListBoxExcludeClass*>(named("ValueListBoxExcludeClass1"));
    ValueListBoxIncludeClassOrFolder1 =
        static_cast<ValueListBoxIncludeClassOrFolder*>(named("ValueListBoxIncludeClassOrFolder1"));
    CopyIntoFrameworks = static_cast<ValueListBoxIncludeInArray*>(named("CopyIntoFrameworks"));
    ValueListBoxIncludeInArrayTwoValues1 =
        static_cast<ValueListBoxIncludeInArray*>(named("ValueListBoxIncludeInArrayTwoValues1"));
    ValueListBoxIncludeInArray2 = static_cast<ValueListBoxIncludeInArray*>(named("ValueListBoxIncludeInArray2"));

    ValuePopupEditor3->setArrayValue = true;
    ValuePopupEditor4->useTag = true;
    // Both framework lists store the row's tag as its key, not the framework name shown. The
    // architectures list keeps the default and stores the row's text.
    CopyIntoFrameworks->useRowTag = true;
    ValueListBoxIncludeInArrayTwoValues1->useRowTag = true;

    // The handlers go on once every control has its settings, so building the form
    // raises none of them.
    ValuePopupEditor1->onSetupPopupMenu = [this](QComboBox*) { ValuePopupEditor1_setupPopupMenu(); };
    ValuePopupEditor3->onSetupPopupMenu = [this](QComboBox*) { ValuePopupEditor3_setupPopupMenu(); };
    ValuePopupEditor3->onValueChanged = [this] { ValuePopupEditor3_valueChanged(); };
    ValuePopupEditor4->onSetupPopupMenu = [this](QComboBox*) { ValuePopupEditor4_setupPopupMenu(); };
    ValueListBoxIncludeInArray2->onSetupListBox = [this](const VornDocCore::NodePtr&) {
        ValueListBoxIncludeInArray2_setupListBox();
    };
    ValueListBoxIncludeInArray2->onValueChanged = [this] { ValueListBoxIncludeInArray2_valueChanged(); };
    ValueListBoxIncludeInArrayTwoValues1->onSetupListBox = [this](const VornDocCore::NodePtr& node) {
        ValueListBoxIncludeInArrayTwoValues1_setupListBox(node);
    };
    CopyIntoFrameworks->onSetupListBox = [this](const VornDocCore::NodePtr& node) {
        CopyIntoFrameworks_setupListBox(node);
    };

    // Opening a control makes it one of the form's fields, in creation order.
    for (Control* control : toOpen) control->open();
    // Connected after the panel has its tabs, so adding them does not call showPage.
    connect(TabPanel1, &QTabWidget::currentChanged, this, &TargetEditor::showPage);
    TabPanel1->setCurrentIndex(VORN_UNITY_ID::Classes);
    // Called directly because the first tab added is already current: setting index 0 again emits
    // no currentChanged, and the controls of all pages would stay visible together.
    showPage(VORN_UNITY_ID::Classes);
}

// Collects the stops anew at each call, so a switched page or a disabled field needs no upkeep of
// a stored order. Returns true once it has moved the focus itself; in the remaining cases the base
// class decides.
bool TargetEditor::focusNextPrevChild(bool next)
{
    // Tab walks the form as it reads: top to bottom, left to right (the fields above the
    // tabs, the tab bar, then the fields of the page shown), whatever order the form made
    // them in; past its first or last field it goes on to the window's next widget.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus)) return ViewGroupEditor::focusNextPrevChild(next);
    std::vector<QWidget*> stops;
    // isVisibleTo leaves out the fields that showPage has hidden. A widget with a focus proxy is
    // skipped because the proxy takes the focus in its place, and the window tests leave out
    // popups that are children of the form but windows of their own.
    for (QWidget* widget : findChildren<QWidget*>())
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && !widget->isWindow() &&
            widget->window() == window() && widget->isVisibleTo(this) && widget->isEnabled())
            stops.push_back(widget);
    // A stop inside another (the tab bar's scroll buttons) goes with it.
    std::erase_if(stops, [&stops](QWidget* widget) {
        return std::any_of(stops.begin(), stops.end(),
                           [widget](QWidget* other) { return other != widget && other->isAncestorOf(widget); });
    });
    // Maps to the form's coordinates, since the stops may have different parents, and puts y
    // before x: (163, 167) comes before (163, 451), and both come before (189, 167).
    auto place = [this](const QWidget* widget) {
        const QPoint at = widget->mapTo(this, QPoint(0, 0));
        return std::pair(at.y(), at.x());
    };
    std::stable_sort(stops.begin(), stops.end(), [&](QWidget* a, QWidget* b) { return place(a) < place(b); });
    // isAncestorOf also holds for the widget itself, so this finds the stop whether it has the
    // focus or a widget inside it has.
    const auto at = std::find_if(stops.begin(), stops.end(), [focus](QWidget* stop) { return stop->isAncestorOf(focus); });
    if (at == stops.end()) return ViewGroupEditor::focusNextPrevChild(next);
    // Signed on purpose: one step back from the first stop gives -1, which fails the range test
    // below and leads out of the form.
    const std::ptrdiff_t to = (at - stops.begin()) + (next ? 1 : -1);
    if (to >= 0 && to < std::ptrdiff_t(stops.size())) {
        stops[std::size_t(to)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Out of the form: the window's next widget that takes Tab, outside it.
    for (QWidget* w = next ? focus->nextInFocusChain() : focus->previousInFocusChain(); w && w != focus;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain())
        if (!isAncestorOf(w) && w != this && w->window() == window() && (w->focusPolicy() & Qt::TabFocus) &&
            w->isVisible() && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    return ViewGroupEditor::focusNextPrevChild(next);
}

// The argument is a tab index and equals a Page value. For 5, the Info controls are shown and
// those with 0 to 4 are hidden, while those with -1 are not touched.
void TargetEditor::showPage(int page)
{
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QVariant onPage = child->property("page");
        if (!onPage.isValid() || onPage.toInt() == VORN_UNITY_ID::Above) continue;
        child->setVisible(onPage.toInt() == page);
    }
}

void TargetEditor::ValuePopupEditor1_setupPopupMenu()
{
    for (const std::string& type : vorn::settings::productTypes()) ValuePopupEditor1->addRow(QString::fromStdString(type));
}

void TargetEditor::ValuePopupEditor3_setupPopupMenu()
{
    for (const std::string& platform : vorn::settings::targetPlatforms())
        ValuePopupEditor3->addRow(QString::fromStdString(platform));
}

// The rows carry a tag besides their text, to go with the useTag option that CreateControls sets
// on this editor.
void TargetEditor::ValuePopupEditor4_setupPopupMenu()
{
    for (const auto& sdk : vorn::settings::sdkRows())
        ValuePopupEditor4->addRow(QString::fromStdString(sdk.text), vorn::Variant(sdk.tag));
}

void TargetEditor::ValueListBoxIncludeInArray2_setupListBox()
{
    // Runs at each opening and reload, so the old rows must go first or every architecture would
    // appear twice.
    ValueListBoxIncludeInArray2->Listbox1->deleteAllRows();
    for (const std::string& architecture : vorn::settings::targetArchitectures())
        ValueListBoxIncludeInArray2->addRow(QString::fromStdString(architecture), QString());
}

namespace { namespace VORN_UNITY_ID {

// Fills both framework lists, so they offer the same rows and differ only in the attribute they
// check against. The tag passed here is what ends up in the target's list, because both have
// useRowTag set.
void fillFrameworks(ValueListBoxIncludeInArray* list, const VornDocCore::NodePtr& node)
{
    list->Listbox1->deleteAllRows();
    const QIcon icon(vorn::resources::framework_16());
    for (const auto& framework : vorn::settings::enabledFrameworkRows(node))
        list->addRow(QString::fromStdString(framework.text), QString::fromStdString(framework.tag), icon);
}

} }  // namespace

void TargetEditor::ValueListBoxIncludeInArrayTwoValues1_setupListBox(const VornDocCore::NodePtr& node)
{
    VORN_UNITY_ID::fillFrameworks(ValueListBoxIncludeInArrayTwoValues1, node);
}

void TargetEditor::CopyIntoFrameworks_setupListBox(const VornDocCore::NodePtr& node)
{
    VORN_UNITY_ID::fillFrameworks(CopyIntoFrameworks, node);
}

// A reload runs the list's setup handler again, so enabledFrameworkRows is asked anew with the
// target's changed architectures.
void TargetEditor::ValueListBoxIncludeInArray2_valueChanged() { ValueListBoxIncludeInArrayTwoValues1->reloadNode(); }

// As for the architectures: the rows offered are worked out again after the platform has changed.
void TargetEditor::ValuePopupEditor3_valueChanged() { ValueListBoxIncludeInArrayTwoValues1->reloadNode(); }
