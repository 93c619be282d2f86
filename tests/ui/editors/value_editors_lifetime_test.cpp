// Every value editor, destroyed while bound (and while it has the focus), leaves no
// registration behind. Only the one-line field writes on its way out: closing its window
// takes the focus from it while it is still whole, and a lost focus commits its text.

#include <QLineEdit>
#include <QTest>
#include <functional>

#include "editor_fixture.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/image_viewer_editor.h"
#include "ui/editors/value_list_box_class_tree.h"
#include "ui/editors/value_list_box_include_in_array.h"
#include "ui/editors/value_popup_editor.h"
#include "ui/editors/value_supers.h"
#include "ui/editors/value_text_area_editor_two_scroll_bars.h"
#include "ui/editors/value_text_editors.h"

namespace { namespace VORN_UNITY_ID {
using namespace editors_test;

namespace {

// Each case builds one editor in a window of its own, binds it, destroys the window and then looks
// at the node's editor list and the undo count.
TEST_F(EditorFixture, DestroyedEditorsLeaveNoRegistrationAndWriteNothing)
{
    struct Case {
        const char* name;
        // The new editor belongs to the widget passed in, so destroying that widget is what
        // deletes it.
        std::function<NodeValueEditor*(QWidget*)> make;
        bool onElement;  // bound to the class itself, else to its attribute "name"
        // Gives the inner widget that takes the keyboard focus, or is null when the case runs
        // without focus and without showing its window. The static_cast in a row is valid because
        // make in the same row built exactly that type.
        std::function<QWidget*(NodeValueEditor*)> focus;
    } cases[] = {
        {"ValueTextEditor", [](QWidget* p) { return new ValueTextEditor(p); }, false,
         [](NodeValueEditor* e) -> QWidget* { return static_cast<ValueTextEditor*>(e)->TextField1; }},
        {"ValueTextDisplay", [](QWidget* p) { return new ValueTextDisplay(p); }, false, nullptr},
        {"ValueTextAreaEditor", [](QWidget* p) { return new ValueTextAreaEditor(p); }, false,
         [](NodeValueEditor* e) -> QWidget* { return static_cast<ValueTextAreaEditor*>(e)->TextArea1; }},
        {"ValueBooleanEditor", [](QWidget* p) { return new ValueBooleanEditor(p); }, false, nullptr},
        {"ValueTextAreaEditorTwoScrollBars", [](QWidget* p) { return new ValueTextAreaEditorTwoScrollBars(p); },
         false,
         [](NodeValueEditor* e) -> QWidget* { return static_cast<ValueTextAreaEditorTwoScrollBars*>(e)->TextArea1; }},
        {"ValuePopupEditor", [](QWidget* p) { return new ValuePopupEditor(p); }, false, nullptr},
        {"ValueListBoxIncludeInArray", [](QWidget* p) { return new ValueListBoxIncludeInArray(p); }, false, nullptr},
        {"ValueListBoxExcludeClass", [](QWidget* p) { return new ValueListBoxExcludeClass(p); }, false, nullptr},
        {"ValueListBoxIncludeClassOrFolder", [](QWidget* p) { return new ValueListBoxIncludeClassOrFolder(p); },
         false, nullptr},
        {"ImageViewerEditor", [](QWidget* p) { return new ImageViewerEditor(p); }, true, nullptr},
        {"ValueSupers", [](QWidget* p) { return new ValueSupers(p); }, true, nullptr},
    };
    // The class and its attribute are shared by all cases, so a registration left by one case
    // would also spoil the count in a later one.
    auto name = cls->attributeByName("name");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        window->resize(320, 320);
        NodeValueEditor* editor = c.make(window.get());
        editor->open();
        // Both branches are turned into NodePtr because the conditional operator needs a common
        // type for the element and the attribute.
        const NodePtr node = c.onElement ? NodePtr(cls) : NodePtr(name);
        editor->openNode(node);
        // Makes sure the editor was listed at all, since a count of zero after the destruction
        // would otherwise mean nothing.
        ASSERT_TRUE(node->editors().hasObject(editor));
        if (c.focus) {
            window->show();
            window->activateWindow();
            // A widget has the keyboard focus only in an active window, so setFocus has to wait
            // for the activation.
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            c.focus(editor)->setFocus();
            ASSERT_TRUE(c.focus(editor)->hasFocus());
        }
        const bool commits = std::string(c.name) == "ValueTextEditor";
        if (commits) static_cast<ValueTextEditor*>(editor)->TextField1->setText("Typed");
        // Counted after setText, so the one step expected for ValueTextEditor must come from the
        // destruction of the window and not from setting the text.
        const auto before = undoCount();
        // From here on editor dangles. The code below uses only the node, the attribute and the
        // class.
        window.reset();
        EXPECT_EQ(node->editors().count(), 0);
        EXPECT_EQ(undoCount(), before + (commits ? 1 : 0));
        if (commits) {
            EXPECT_EQ(name->value()->data().toString(), "Typed");
        }
        // Notices after the editor is gone reach nobody (clean under ASan).
        name->value()->setData(Variant("Circle"));
        cls->setAttributeValue("objCname", Variant("VCircle"));
    }
}

}  // namespace
} }  // namespace
