/*
 * Drives the shared inspector window as the application does: a test prepares elements in a sample
 * project, announces one as selected through the application services, then reads back the
 * sections, fields and list rows the window built for it. The fixture installs its own services,
 * takes the shared window and deletes it at the end, so no window state passes from one test to
 * the next. Every selection also flushes deferred deletions, which the lookups by label rely on to
 * find fields of the current element only.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <filesystem>

#include "model/attribute.h"
#include "model/data_holder.h"
#include "tests/ui/qt_app.h"
#include "tests/ui/settings/settings_fixture.h"
#include "ui/app_services.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_popup_editor.h"
#include "ui/editors/value_text_editors.h"
#include "ui/members/value_setter_small.h"
#include "ui/editors/value_list_box_class_tree.h"
#include "ui/editors/value_list_box_include_in_array.h"
#include "ui/views/view_collapsable_list.h"
#include "ui/views/view_forum_row.h"
#include "ui/windows/element_editor_list.h"
#include "ui/windows/inspector_window.h"

namespace { namespace VORN_UNITY_ID {
using namespace settings_test;
namespace fs = std::filesystem;

namespace {

// The application as the inspector sees it: only the advanced-editing check mark.
struct FakeServices : vorn::AppServices {
    // Changing this notifies nobody. A test that flips it has to select another element before the
    // fields can reflect the new state.
    bool advanced = false;
    bool advancedEditingEnabled() const override { return advanced; }
};

struct Inspector : ::testing::Test {
    Project project;
    FakeServices services;
    InspectorWindow* inspector = nullptr;

    Inspector()
    {
        // The services are in place before the window is asked for, so anything it reads from them
        // while being made comes from this fake.
        vorn::setAppServices(&services);
        inspector = InspectorWindow::shared();
    }
    ~Inspector() override
    {
        // The window is deleted in the destructor's body, while the project and the services still
        // exist; members are destroyed only after the body has run.
        delete InspectorWindow::existing();
        vorn::setAppServices(nullptr);
        // The quitting flag is set through a static call and would outlive the window, so it is
        // put back here for the tests that follow.
        FloatingPalette::setApplicationQuitting(false);
    }

    // Views of an element shown before are deleted once the event loop is back.
    void select(const ElementPtr& element)
    {
        vorn::appServices().elementSelected(element);
        // No event loop runs between the statements of a test, so the deferred deletions are
        // delivered by hand. Without this, field() could still find rows of the element shown
        // before, since they stay children of the list until they are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<std::string> sectionTitles() const
    {
        std::vector<std::string> titles;
        // A QPointer turns null when its view is destroyed, so such entries are skipped; the
        // remaining titles keep the order of the list.
        for (const QPointer<View>& v : inspector->ElementEditorList1->editorViews())
            if (v) titles.push_back(v->windowTitle().toStdString());
        return titles;
    }
    // Finds the first row whose window title equals the label and returns the first T inside it.
    // The result is null when no row has that label or the row holds no T, and most callers
    // dereference it directly, so a renamed label shows up as a crash rather than a failed check.
    template <typename T>
    T* field(const char* label) const
    {
        for (auto* row : inspector->ElementEditorList1->findChildren<ViewForumRow*>())
            if (row->windowTitle() == label) return row->findChild<T*>();
        return nullptr;
    }
    ElementPtr add(const ElementPtr& parent, const std::string& name, const std::string& type)
    {
        auto e = project.element(name, type);
        parent->addChildElementPrimitive(e);
        return e;
    }
};

TEST_F(Inspector, ShowsInheritanceOnlyForClassesObjectsAndTheProject)
{
    auto object = add(project.shapes, "button", "object");
    auto method = add(project.shapes, "draw", "method");
    struct Case {
        ElementPtr element;
        bool inheritance;
    };
    const std::vector<Case> cases = {{project.shapes, true}, {object, true},  {project.root, true},
                                     {project.target, false}, {method, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element->name());
        select(c.element);
        std::vector<std::string> expected = {"Filing Settings", "Value Setters", "Platforms and Architectures"};
        // Inheritance belongs directly after the first section: the expected order becomes Filing
        // Settings, Inheritance, Value Setters, Platforms and Architectures.
        if (c.inheritance) expected.insert(expected.begin() + 1, "Inheritance");
        EXPECT_EQ(sectionTitles(), expected);
    }
}

TEST_F(Inspector, FieldsAreEnabledByTheAdvancedEditingStateWhenTheElementIsOpened)
{
    project.shapes->setAttributeValuePrimitive("id", Variant("c1"));
    select(project.shapes);
    // Compares node pointers, so the field must be bound to the attribute itself and not merely
    // show an equal text.
    EXPECT_EQ(field<ValueTextEditor>("ID:")->representedNode, project.shapes->attributeByName("id"));
    EXPECT_FALSE(field<ValueTextEditor>("ID:")->isEnabled());
    EXPECT_TRUE(field<ValueTextEditor>("Name:")->isEnabled());
    EXPECT_FALSE(field<ValueTextEditor>("Type:")->isEnabled());
    EXPECT_FALSE(field<ValueBooleanEditor>("Is Group:")->isEnabled());
    EXPECT_FALSE(field<ValueBooleanEditor>("Is Weak:")->isEnabled());

    services.advanced = true;
    select(project.shapes);  // the same element: nothing is rebuilt
    EXPECT_FALSE(field<ValueTextEditor>("Type:")->isEnabled());
    // A different element forces a rebuild, and only then is the changed flag taken up. The ID
    // field stays disabled even with advanced editing on.
    select(project.circle);
    EXPECT_TRUE(field<ValueTextEditor>("Type:")->isEnabled());
    EXPECT_TRUE(field<ValueBooleanEditor>("Is Group:")->isEnabled());
    EXPECT_FALSE(field<ValueTextEditor>("ID:")->isEnabled());
}

TEST_F(Inspector, LongTextsShowTheirStartAndTheReadOnlyIdNamesItselfWhole)
{
    const std::string id = "cb1_8ad4_b5b8d89a0994_4f21_9c3e_long_identifier_end";
    const std::string name = "aNameLongerThanTheFieldCanShowInTheInspectorPalette";
    project.shapes->setAttributeValuePrimitive("id", Variant(id));
    project.shapes->setAttributeValuePrimitive("name", Variant(name));
    inspector->show();
    select(project.shapes);
    for (const char* label : {"ID:", "Name:"}) {
        SCOPED_TRACE(label);
        QLineEdit* text = field<ValueTextEditor>(label)->TextField1;
        // Guards the next check: if the text fitted the field, a cursor at 0 would say nothing
        // about which part is visible.
        ASSERT_GT(text->fontMetrics().horizontalAdvance(text->text()), text->width());
        // QLineEdit puts the cursor at the end when its text is set, which scrolls a long text to
        // its tail. Position 0 shows that the editor moved it back to the start.
        EXPECT_EQ(text->cursorPosition(), 0);
    }
    QLineEdit* idField = field<ValueTextEditor>("ID:")->TextField1;
    EXPECT_EQ(idField->text().toStdString(), id);
    EXPECT_EQ(idField->toolTip().toStdString(), id);
    EXPECT_TRUE(field<ValueTextEditor>("Name:")->TextField1->toolTip().isEmpty());

    // Saving an image does not create missing directories, so the target directory is made first.
    fs::create_directories(VORN_RENDER_DIR);
    inspector->grab().save(QString(VORN_RENDER_DIR) + "/inspector_long_id.png");
}

TEST_F(Inspector, WidenedItShowsAnIdAndASettersFrameWhole)
{
    project.shapes->setAttributeValuePrimitive("id", Variant("4dbeb719_f09b_4ca6_b4ba_0f3c1e8a9b2d"));
    auto setter = add(project.shapes, "setFrame", "valueSetter");
    setter->setAttributeValuePrimitive("setterScheme", Variant("Setter Method"));
    add(setter, "", "argument")->value()->setData(Variant("NSMakeRect(0, 0, 480, 200)"));
    inspector->show();
    select(project.shapes);
    QLineEdit* id = field<ValueTextEditor>("ID:")->TextField1;
    const QList<ValueSetterSmall*> setters = inspector->ElementEditorList1->findChildren<ValueSetterSmall*>();
    // The index 0 used below is valid only if exactly one compact setter was built.
    ASSERT_EQ(setters.size(), 1);
    QLineEdit* frame = setters[0]->ValueTextEditor2->TextField1;
    ASSERT_EQ(frame->text(), "NSMakeRect(0, 0, 480, 200)");
    // Whether the field shows its whole text: the text's advance within the room inside
    // the field's frame and margins.
    auto whole = [](QLineEdit* text) {
        QStyleOptionFrame option;
        option.initFrom(text);
        // A field without a frame gets a line width of 0, so the style takes no frame off the room
        // for its text.
        option.lineWidth = text->hasFrame() ? text->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, text) : 0;
        const QRect room = text->style()->subElementRect(QStyle::SE_LineEditContents, &option, text)
                               .marginsRemoved(text->textMargins());
        // Four pixels must remain beside the text: an advance of 200 counts as whole from a room
        // of 204 pixels upwards.
        return text->fontMetrics().horizontalAdvance(text->text()) + 4 <= room.width();
    };
    // At the palette's own width the id, on its own line under its label, shows whole;
    // the frame shows its start.
    EXPECT_TRUE(whole(id)) << id->width();
    EXPECT_EQ(id->cursorPosition(), 0);
    EXPECT_EQ(frame->cursorPosition(), 0);

    // Widened, every row and field follows and both show whole.
    inspector->resize(560, inspector->height());
    // Lets pending resize and layout events run before any width is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(whole(id)) << id->width();
    EXPECT_TRUE(whole(frame)) << frame->width();
    // Only direct children are compared, because a row nested deeper takes its width from another
    // parent. Each direct row is 10 narrower than its section, so a section of 540 has rows of
    // 530.
    for (const QPointer<View>& section : inspector->ElementEditorList1->editorViews())
        for (auto* row : section->findChildren<ViewForumRow*>(Qt::FindDirectChildrenOnly))
            EXPECT_EQ(row->width(), section->width() - 10) << row->windowTitle().toStdString();
    fs::create_directories(VORN_RENDER_DIR);
    inspector->grab().save(QString(VORN_RENDER_DIR) + "/inspector_widened.png");
}

TEST_F(Inspector, RoleAndScopePopupsShowTheStoredValues)
{
    struct Case {
        const char* role;
        const char* scope;  // nullptr: no attribute
        const char* roleShown;
        int roleRows;
        const char* scopeShown;
    };
    // Stored scope codes map to readable rows: "g" shows Global, "pu" shows Public, and a missing
    // attribute shows Private. The number of role rows varies with the role: 5 for "object", 4 for
    // the other two.
    const std::vector<Case> cases = {
        {"handler", nullptr, "handler", 4, "Private"},
        {"object", "g", "object", 5, "Global"},
        {"definition", "pu", "definition", 4, "Public"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each pass adds a new element, e0 to e2, so each selection rebuilds the popups instead of
        // keeping those of the pass before.
        auto e = add(project.root, "e" + std::to_string(n++), "property");
        e->setAttributeValuePrimitive("role", Variant(c.role));
        if (c.scope) e->setAttributeValuePrimitive("scope", Variant(c.scope));
        // Filling the popups from the stored values must not count as an edit, so the number of
        // undo steps has to be the same after the element is opened.
        const int steps = project.undoSteps();
        select(e);
        EXPECT_EQ(project.undoSteps(), steps);
        QComboBox* role = field<ValuePopupEditor>("Role:")->PopupMenu1;
        QComboBox* scope = field<ValuePopupEditor>("Scope:")->PopupMenu1;
        EXPECT_EQ(role->currentText(), c.roleShown);
        EXPECT_EQ(role->count(), c.roleRows);
        EXPECT_EQ(scope->currentText(), c.scopeShown);
    }
}

TEST_F(Inspector, ListsSettersOfOneValueOrOfAPropertyOrKeyValueScheme)
{
    auto object = add(project.shapes, "button", "object");
    auto setter = [&](const std::string& name, const std::string& scheme, int arguments) {
        auto s = add(object, name, "valueSetter");
        s->setAttributeValuePrimitive("setterScheme", Variant(scheme));
        for (int i = 0; i < arguments; ++i) add(s, "a" + std::to_string(i), "argument");
        return s;
    };
    // This one is left out: under "Setter Method" a setter with two arguments is not listed, while
    // one with a single argument is. The other two schemes are listed here with 2 and 0 arguments,
    // and the action is no setter at all.
    setter("setFrame", "Setter Method", 2);
    auto one = setter("setTitle", "Setter Method", 1);
    auto kvc = setter("enabled", "Key Value Coding", 2);
    auto property = setter("tag", "Property", 0);
    add(object, "pressed", "action");
    select(object);
    std::vector<VornDocCore::NodePtr> shown;
    for (auto* s : inspector->ElementEditorList1->findChildren<ValueSetterSmall*>()) shown.push_back(s->representedNode);
    EXPECT_EQ(shown, (std::vector<VornDocCore::NodePtr>{one, kvc, property}));
}

TEST_F(Inspector, PlatformChecksStoreANewListThroughTheModel)
{
    select(project.shapes);
    auto* platforms = field<ValueListBoxIncludeInArray>("Platforms:");
    ASSERT_TRUE(platforms);
    ASSERT_EQ(platforms->Listbox1->rowCount(), 4);
    EXPECT_EQ(platforms->Listbox1->cell(3, 0), "All");
    // Ticking row 1 stores a list holding just "Apple iOS" and records one undo step. The undo
    // below must then clear the tick in the list box that is already open, without another
    // selection.
    platforms->Listbox1->userToggleCheck(1, 1);
    EXPECT_EQ(texts(project.shapes->attributeValue("platforms")), (std::vector<std::string>{"Apple iOS"}));
    EXPECT_EQ(project.undoSteps(), 1);
    project.doc->invoke_Undo();
    EXPECT_FALSE(platforms->Listbox1->cellCheck(1, 1));
    auto* architectures = field<ValueListBoxIncludeInArray>("Architectures:");
    EXPECT_EQ(architectures->Listbox1->rowCount(), 2);
}

TEST_F(Inspector, FollowsTheSelectionWhileHiddenAndKeepsItsViewsForTheSameElement)
{
    inspector->close();
    EXPECT_FALSE(inspector->isVisible());
    // Closing only hides the window: the shared instance stays the same object and keeps following
    // the selection.
    EXPECT_EQ(InspectorWindow::shared(), inspector);
    select(project.circle);
    EXPECT_EQ(inspector->ElementEditorList1->lastEditedNode(), project.circle);
    // The copy holds QPointers, so had the views been deleted and rebuilt, the old entries would
    // be null and the comparison below would fail.
    const auto views = inspector->ElementEditorList1->editorViews();
    select(project.circle);
    EXPECT_EQ(inspector->ElementEditorList1->editorViews(), views);
    inspector->show();
    EXPECT_EQ(field<ValueTextEditor>("Name:")->representedNode, project.circle->attributeByName("name"));
}

TEST_F(Inspector, EmptiesItselfWhenTheShownElementsDocumentCloses)
{
    select(project.circle);
    Project other;
    // Closing an unrelated document must leave the shown element alone; only the element's own
    // document empties the window.
    vorn::appServices().documentClosing(*other.doc);
    EXPECT_EQ(inspector->ElementEditorList1->lastEditedNode(), project.circle);
    vorn::appServices().documentClosing(*project.doc);
    // The emptied views are deleted later, so they are flushed before the remaining child fields
    // are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(inspector->ElementEditorList1->lastEditedNode(), nullptr);
    EXPECT_TRUE(inspector->ElementEditorList1->editorViews().isEmpty());
    EXPECT_EQ(inspector->ElementEditorList1->findChildren<ValueTextEditor*>().size(), 0);
}

TEST_F(Inspector, IsAPaletteAtTheScreensRightEdgeByDefault)
{
    EXPECT_EQ(inspector->windowTitle(), "Inspector");
    EXPECT_EQ(inspector->minimumWidth(), 315);
    EXPECT_EQ(inspector->width(), 315);
    inspector->applyPreferences(nullptr);
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // The window's right side touches the screen's right edge: on a screen 1920 wide, x is 1920 -
    // 315 = 1605.
    EXPECT_EQ(inspector->pos(), QPoint(screenWidth - 315, 100));
    EXPECT_EQ(inspector->height(), 510);
    EXPECT_TRUE(inspector->isVisible());

    // With the quitting flag set, close() must report success, which QWidget does only when the
    // close was accepted. The fixture's destructor resets the flag.
    FloatingPalette::setApplicationQuitting(true);
    EXPECT_TRUE(inspector->close());
}

TEST_F(Inspector, RendersTheSectionsOfAnObject)
{
    auto object = add(project.shapes, "button", "object");
    auto s = add(object, "setTitle", "valueSetter");
    s->setAttributeValuePrimitive("setterScheme", Variant("Setter Method"));
    add(s, "", "argument");
    select(object);
    inspector->show();
    fs::create_directories(VORN_RENDER_DIR);
    const QImage shot = inspector->grab().toImage();
    EXPECT_TRUE(shot.save(QString(VORN_RENDER_DIR) + "/inspector.png"));
    // A grabbed image is measured in device pixels, so this equals the window's width at a device
    // pixel ratio of 1.
    EXPECT_EQ(shot.width(), 315);
}

}  // namespace
} }  // namespace
