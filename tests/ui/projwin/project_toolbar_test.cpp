/*
 * Clicks the project window's toolbar buttons on a freshly opened demo project, then checks what
 * changed in the element tree, the undo stack, the browser rows, the target popup and the recorded
 * dialogs. OpenDemo supplies the window and the helpers for selecting, clicking and looking up
 * elements, and dump turns a subtree into text so that two states can be compared whole. EditMenu
 * catches the Undo and Redo titles the document sets. A selection has to come before a click on an
 * adding item, because the recipes act on the selected element and do nothing without one. Within
 * a test the steps build on each other, so expected counts and numbered names depend on the
 * earlier clicks.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QToolButton>

#include "codegen/document_writer.h"
#include "codegen/member_writers.h"
#include "model/data_holder.h"
#include "model/edit_menu.h"
#include "model/super_class_association.h"
#include "tests/ui/projwin/projwin_fixture.h"
#include "ui/platform/popup_menu_extends.h"
#include "ui/windows/project_toolbar.h"

namespace { namespace VORN_UNITY_ID {
using namespace projwin_test;
using vorn::Variant;

namespace {

// A project window on the demo project, with one element selected through the document.
struct OpenDemo {
    // Both members are declared ahead of the window so that they exist when the constructor body
    // passes scratch.path to makeDemo. The window is a plain pointer that this struct does not
    // delete.
    Environment env;
    Scratch scratch;
    VornProjectWindow* window = nullptr;
    ElementPtr root;

    // The fatal ASSERT macros return from the function and so cannot be used in a constructor. A
    // failed opening is therefore recorded with ADD_FAILURE, and window and root stay null; a test
    // has to check window before it uses anything else here.
    explicit OpenDemo(const std::string& saveType = "xml")
    {
        window = openProjectWindow(makeDemo(scratch.path, saveType));
        if (!window) ADD_FAILURE() << "the demo project did not open";
        else root = window->mainDocument->root();
    }
    // Yields null when nothing matches, which the tests use to show that an element has left the
    // tree.
    ElementPtr named(const std::string& name) const { return root->elementByName(name); }
    // A null element is accepted and clears the selection.
    void select(const ElementPtr& element) const { window->mainDocument->invoke_selectElement(element, false, -1); }
    // Clicks the toolbar button of the item, as the user does.
    void click(QAction* item) const
    {
        // widgetForAction gives null for an action that is not on the bar. The ASSERT then leaves
        // click alone, so the calling test carries on and fails at its next expectation.
        auto* button = qobject_cast<QToolButton*>(window->Toolbar11->widgetForAction(item));
        ASSERT_NE(button, nullptr) << item->objectName().toStdString();
        // A disabled button ignores the mouse, so a click tests the enabling rules as well as the
        // command. Tests that must reach a disabled command call Toolbar11_Action directly.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Lists direct children in tree order, so comparing the result checks position as well as
    // presence.
    std::vector<std::string> childNames(const ElementPtr& e) const
    {
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < e->childElementCount(); ++i) names.push_back(e->childElement(i)->name());
        return names;
    }
};

// The Undo and Redo items of the Edit menu as the document sets them.
struct EditMenu {
    // Keeps the last title and enabled state it was given, so a test can read them without a real
    // menu.
    struct Item : VornDocCore::EditMenuItem {
        std::string text;
        bool enabled = false;
        void setText(const std::string& t) override { text = t; }
        void setAutoEnable(bool) override {}
        void setEnabled(bool e) override { enabled = e; }
    } undo, redo;
    // The document keeps the addresses of these two members, so the destructor has to withdraw
    // them before they disappear. Declared after OpenDemo in a test, this object is destroyed
    // first and the withdrawal happens before the demo is torn down.
    EditMenu() { VornDocCore::setEditMenuItems(&undo, &redo); }
    ~EditMenu() { VornDocCore::setEditMenuItems(nullptr, nullptr); }
};

// The subtree of an element as indented lines: type, role, name, the attributes the
// recipes set, its own value and its supers.
std::string dump(const ElementPtr& e, int depth = 0)
{
    // Two spaces per level. The size argument under a new window class is at depth 3 when dumped
    // from the root, so without either listed attribute its line is six spaces and then
    // "argument|definition| value=NSMakeSize(600,600)".
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += e->type() + "|" + e->role() + "|" + e->name();
    for (const char* key : {"isGroup", "setterScheme"})
        if (e->attributeHas(key) && !e->attributeValue(key).isNil())
            line += std::string(" ") + key + "=" + e->attributeValue(key).toString();
    // valueIfAny is asked first so that value() is called just for elements that have one.
    if (e->valueIfAny() && !e->value()->data().isNil()) line += " value=" + e->value()->data().toString();
    // Entries that are not a superClassAssociation are left out of the text.
    for (const Variant& s : *e->supersForEditing())
        if (auto link = s.as<VornDocCore::superClassAssociation>())
            line += " super=" + link->value.toString() + "/" + link->powerManner;
    line += "\n";
    // Children follow in order, so a subtree that comes back at another position gives a different
    // dump.
    for (std::int32_t i = 0; i < e->childElementCount(); ++i) line += dump(e->childElement(i), depth + 1);
    return line;
}

}  // namespace

// The demo imports no framework: a class of its own named NSWindow, added as an edit
// adds it (the project's index then knows it), stands in for the framework's.
void addStandInWindowClass(VornDocCore::Document& doc, const ElementPtr& root)
{
    // Type and name are set before the element joins the root, so it is already a class named
    // NSWindow when it is added.
    ElementPtr standIn = doc.newElement();
    standIn->setAttributeValuePrimitive("type", vorn::Variant("class"));
    standIn->setAttributeValuePrimitive("name", vorn::Variant("NSWindow"));
    root->addChildElement(standIn, false);
}

// Needs no project or window: a bare Toolbar1 fills itself with its items.
TEST(Toolbar1, HoldsSixteenItemsInOrderAndKeepsThoseTakenOffTheBar)
{
    Toolbar1 bar;
    const QStringList names = {"newElement", "newDefinition", "newDefinitionForHandler", "NewDefinitionForDefinition",
                               "NewElementStructure", "seperator1", "addClass", "ToolItem10", "addNSWindow",
                               "ToolItem2", "newFolder", "ToolItem3", "addTarget", "runProject", "ToolItem1", "Remove"};
    QStringList shown;
    for (QAction* a : bar.actions()) shown << a->objectName();
    EXPECT_EQ(shown, names);
    EXPECT_EQ(bar.newDefinitionForHandler->text(), "Def For Hand");
    EXPECT_TRUE(bar.seperator1->isSeparator());
    EXPECT_FALSE(bar.runProject->icon().isNull());
    // addClass is at index 6, so six removals bring it to the front and leave 16 - 6 = 10 items,
    // the number the project window shows.
    for (int i = 0; i < 6; ++i) bar.removeFirstItem();
    EXPECT_EQ(bar.actions().first(), bar.addClass);
    // newElement was the first item taken off, yet it is still found by name, whatever the case,
    // and its text can still be read.
    EXPECT_EQ(bar.item("NEWELEMENT"), bar.newElement);
    EXPECT_EQ(bar.newElement->text(), "Element");
}

TEST(ProjectWindowToolbar, RecipesAddTheirElementsUnderTheSelection)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    QStringList shown;
    for (QAction* a : demo.window->Toolbar11->actions()) shown << a->objectName();
    EXPECT_EQ(shown.first(), "addClass");
    EXPECT_EQ(shown.size(), 10);

    demo.select(demo.root);
    demo.click(demo.window->Toolbar11->addClass);
    // The selection stays on the root after the first click; otherwise the second class would be
    // nested in Class1. As Class1 is taken, the second one becomes Class2.
    demo.click(demo.window->Toolbar11->addClass);
    demo.click(demo.window->Toolbar11->addTarget);
    EXPECT_EQ(demo.childNames(demo.root), (std::vector<std::string>{"AppDelegate", "Views", "Resources", "Mac",
                                                                     "iPhone", "Class1", "Class2", "Target1"}));
    EXPECT_EQ(demo.named("Class2")->type(), "class");
    EXPECT_EQ(demo.named("Target1")->type(), "target");
    // The new target is offered at once; the chosen one stays chosen.
    EXPECT_EQ(demo.window->targetPopupMenu->count(), 3);
    EXPECT_EQ(demo.window->targetPopupMenu->currentText(), "Mac");
    // The tree lists the new rows under the project.
    QTreeWidgetItem* rootRow = demo.window->ElementBrowser1->Listbox1->topLevelItem(0);
    // Five elements from the demo, two classes and one target make 8 rows.
    EXPECT_EQ(rootRow->childCount(), 8);

    // A folder inside a folder is numbered among the members of the enclosing module.
    ElementPtr resources = demo.named("Resources");
    demo.select(resources);
    demo.click(demo.window->Toolbar11->newFolder);
    demo.select(resources->elementByName("Folder1"));
    demo.click(demo.window->Toolbar11->newFolder);
    // Despite its name, inner is the first folder, looked up again; the folder just made is its
    // child.
    ElementPtr inner = resources->elementByName("Folder1");
    ASSERT_TRUE(inner);
    // Folder1 was empty, but numbering that looked just inside it would have given a second
    // Folder1. The enclosing members count, so the next free name is Folder2.
    EXPECT_EQ(demo.childNames(inner), std::vector<std::string>{"Folder2"});
    EXPECT_TRUE(inner->isGroup());
    EXPECT_EQ(inner->type(), "folder");

    // With a class selected, Class nests a class in it.
    demo.select(demo.named("Views"));
    demo.click(demo.window->Toolbar11->addClass);
    // Views has no classes yet, so numbering starts again at Class1 although the root already
    // holds a Class1 and a Class2.
    EXPECT_EQ(demo.childNames(demo.named("Views")), std::vector<std::string>{"Class1"});
}

TEST(ProjectWindowToolbar, AddNSWindowBuildsAWindowClassWithItsContentSize)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    // Added before the click so that the recipe finds a class of this name in the project.
    addStandInWindowClass(*demo.window->mainDocument, demo.root);
    demo.select(demo.root);
    demo.click(demo.window->Toolbar11->addNSWindow);
    ElementPtr cls = demo.named("MyNSWindow1");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->type(), "class");
    EXPECT_EQ(cls->role(), "class");
    EXPECT_FALSE(cls->isGroup());
    ASSERT_EQ(cls->supersForEditing()->count(), 1);
    auto link = cls->supersForEditing()->item(0).as<VornDocCore::superClassAssociation>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->powerManner, "weak");
    // The super is stored as the text NSWindow and not as a link to the element, even though a
    // class of that name is present.
    EXPECT_TRUE(link->value.isText());
    EXPECT_EQ(link->value.text(), "NSWindow");
    ASSERT_EQ(cls->childElementCount(), 1);
    ElementPtr setter = cls->childElement(0);
    EXPECT_EQ(setter->name(), "setContentSize");
    EXPECT_EQ(setter->type(), "valueSetter");
    EXPECT_EQ(setter->role(), "definition");
    EXPECT_EQ(setter->attributeValue("setterScheme").toString(), "Setter Method");
    // Applied: the generator writes it into the class's set-up, so the window shows at
    // its size.
    EXPECT_TRUE(setter->attributeValue("applyValue").toBool());
    VornCodeCore::DocumentWriter writer;
    ASSERT_TRUE(demo.named("Mac"));
    VornCodeCore::writeDeclarationForSetupObjectsImplementationMethod(writer, cls, nullptr, demo.named("Mac"), nullptr);
    // The argument is stored as "NSMakeSize(600,600)", and the generator writes it with a space
    // after the comma. Both spellings are expected, one here and one in the check of the stored
    // value. On failure the whole generated text is printed.
    EXPECT_NE(writer.data.find("[self setContentSize:NSMakeSize(600, 600)];"), std::string::npos) << writer.data;
    ASSERT_EQ(setter->childElementCount(), 1);
    ElementPtr argument = setter->childElement(0);
    // The argument has no name; the size is held as expression text in its value.
    EXPECT_EQ(argument->name(), "");
    EXPECT_EQ(argument->type(), "argument");
    EXPECT_EQ(argument->role(), "definition");
    EXPECT_EQ(argument->value()->data().toString(), "NSMakeSize(600,600)");
    EXPECT_EQ(argument->childElementCount(), 0);
}

// Runs the same cases for both save types. A case ends undone, so the next one starts from the
// same tree; that is why Class1 is the expected name both under the root and under Views.
TEST(ProjectWindowToolbar, EachRecipeIsOneUndoStepThatUndoAndRedoTakeWhole)
{
    struct Case {
        const char* item;
        const char* selection;  // "" for the project root
        const char* made;
    };
    const Case cases[] = {{"addClass", "", "Class1"},
                          {"addClass", "Views", "Class1"},
                          {"addNSWindow", "", "MyNSWindow1"},
                          {"newFolder", "Resources", "Folder1"},
                          {"addTarget", "", "Target1"}};
    for (const char* saveType : {"xml", "database"}) {
        OpenDemo demo(saveType);
        ASSERT_TRUE(demo.window);
        EditMenu menu;
        auto& doc = *demo.window->mainDocument;
        addStandInWindowClass(doc, demo.root);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(saveType) + " " + c.item + " on " + c.selection);
            const ElementPtr parent = *c.selection ? demo.named(c.selection) : demo.root;
            ASSERT_TRUE(parent);
            demo.select(parent);
            // Both baselines are taken after the selection is made, so the differences below come
            // from the click alone.
            const std::size_t steps = doc.undoStack().count();
            const std::string before = dump(demo.root);
            demo.click(demo.window->Toolbar11->item(c.item));
            const std::string made = dump(demo.root);
            ASSERT_NE(made, before);
            ASSERT_TRUE(parent->elementByName(c.made));
            // addNSWindow makes a class, its super, a setter and an argument, yet the stack may
            // grow by just one step. With more, a single Undo would leave half a window class
            // behind.
            EXPECT_EQ(doc.undoStack().count(), steps + 1);
            // For the folder case this reads "Undo Add Folder1 to Resources".
            EXPECT_EQ(menu.undo.text, std::string("Undo Add ") + c.made + " to " + parent->name());
            // A recipe that switched recording off and did not restore it would be caught here.
            EXPECT_TRUE(doc.recordUndoRedo);

            ASSERT_TRUE(demo.window->menuCommand("EditUndo"));
            EXPECT_EQ(dump(demo.root), before);
            EXPECT_EQ(doc.undoStack().count(), steps);
            EXPECT_EQ(menu.redo.text, std::string("Redo Add ") + c.made + " to " + parent->name());
            ASSERT_TRUE(demo.window->menuCommand("EditRedo"));
            EXPECT_EQ(dump(demo.root), made);
            // The previous case left its undone step on the redo stack. Zero here also shows that
            // the new addition discarded that step, since otherwise one would remain after this
            // redo.
            EXPECT_EQ(doc.redoStack().count(), 0u);
            // Takes the addition out again so that the next case finds the tree it expects.
            ASSERT_TRUE(demo.window->menuCommand("EditUndo"));
        }
        // The tree follows the undone additions (the stand-in window class stays).
        EXPECT_EQ(demo.window->ElementBrowser1->Listbox1->topLevelItem(0)->childCount(), 6);
    }
}

TEST(ProjectWindowToolbar, AClassAddedAndUndoneLeavesTheWindowAsBefore)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    // The window gets a fixed size and is shown because its picture is saved at the end.
    demo.window->resize(900, 560);
    demo.window->show();
    demo.select(demo.root);
    demo.click(demo.window->Toolbar11->addClass);
    EXPECT_EQ(demo.window->ElementBrowser1->Listbox1->topLevelItem(0)->childCount(), 6);
    ASSERT_TRUE(demo.window->menuCommand("EditUndo"));
    EXPECT_EQ(demo.window->ElementBrowser1->Listbox1->topLevelItem(0)->childCount(), 5);
    EXPECT_FALSE(demo.named("Class1"));
    // Saving does not create directories, so the output folder has to exist before the picture is
    // written.
    QDir().mkpath(VORN_RENDER_DIR);
    EXPECT_TRUE(demo.window->grab().save(QString(VORN_RENDER_DIR) + "/project_window_add_class_undone.png"));
}

TEST(ProjectWindowToolbar, TheTargetPopupFollowsAnAddedTargetThroughUndoAndRedo)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    QComboBox& popup = *demo.window->targetPopupMenu;
    // Reads the popup afresh on every call, so the same lambda serves before and after undo and
    // redo.
    auto rows = [&popup] {
        QStringList texts;
        for (int i = 0; i < popup.count(); ++i) texts << popup.itemText(i);
        return texts;
    };
    demo.window->resize(900, 560);
    demo.window->show();
    demo.select(demo.root);
    demo.click(demo.window->Toolbar11->addTarget);
    const ElementPtr added = demo.named("Target1");
    ASSERT_TRUE(added);
    ASSERT_EQ(rows(), QStringList({"Mac", "iPhone", "Target1"}));
    // Index 2 is Target1. Choosing it in the popup makes it the document's active target, so the
    // undo below removes the target that is in use.
    popup.setCurrentIndex(2);
    EXPECT_EQ(demo.window->mainDocument->activeTarget(), added);

    ASSERT_TRUE(demo.window->menuCommand("EditUndo"));
    EXPECT_EQ(rows(), QStringList({"Mac", "iPhone"}));
    // With the active target gone, both the popup and the document fall back to Mac, the first one
    // left.
    EXPECT_EQ(popup.currentText(), "Mac");
    EXPECT_EQ(demo.window->mainDocument->activeTarget(), demo.named("Mac"));
    QDir().mkpath(VORN_RENDER_DIR);
    EXPECT_TRUE(demo.window->grab().save(QString(VORN_RENDER_DIR) + "/project_window_target_undone.png"));

    ASSERT_TRUE(demo.window->menuCommand("EditRedo"));
    EXPECT_EQ(rows(), QStringList({"Mac", "iPhone", "Target1"}));
    // The row must carry the very element that was added before, not an equal copy.
    EXPECT_EQ(PopUpMenuExtends::rowTag(popup, 2).as<VornDocCore::Element>(), added);
    // Redo brings the row back but does not choose it again, although it was chosen before the
    // undo.
    EXPECT_EQ(popup.currentText(), "Mac");
}

TEST(ProjectWindowToolbar, ItemsAreEnabledByTheKindOfTheSelection)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    addStandInWindowClass(*demo.window->mainDocument, demo.root);
    Toolbar1& bar = *demo.window->Toolbar11;
    // Opened, with nothing picked yet, only Run has something to work on.
    ASSERT_FALSE(demo.window->selectedElement);
    EXPECT_TRUE(bar.isEnabled());
    for (QAction* item : bar.actions())
        if (!item->isSeparator()) {
            // One expectation covers both directions: runProject must be enabled and the other
            // items must not be.
            EXPECT_EQ(item->isEnabled(), item == bar.runProject) << item->text().toStdString();
        }
    struct Case {
        std::string selection;  // "" selects nothing
        bool toolbar, addClass, addNSWindow, addTarget, remove;
    };
    // A class takes another class but no target, the project takes both, and Resources and Mac
    // take neither. The last four flags of the first row are not compared, because the loop moves
    // on once the whole bar is found disabled.
    const Case cases[] = {
        {"", false, true, true, true, true},  // disabled with the toolbar
        {"AppDelegate", true, true, true, false, true},
        {"Project", true, true, true, true, false},  // the project root cannot be removed
        {"Resources", true, false, false, false, true},
        {"Mac", true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        demo.select(c.selection.empty() ? nullptr
                    : c.selection == "Project" ? demo.root
                                               : demo.named(c.selection));
        EXPECT_EQ(bar.isEnabled(), c.toolbar);
        if (!c.toolbar) continue;
        EXPECT_EQ(bar.addClass->isEnabled(), c.addClass);
        EXPECT_EQ(bar.addNSWindow->isEnabled(), c.addNSWindow);
        EXPECT_EQ(bar.addTarget->isEnabled(), c.addTarget);
        EXPECT_EQ(bar.Remove->isEnabled(), c.remove);
        for (QAction* other : {bar.newFolder, bar.runProject}) EXPECT_TRUE(other->isEnabled());
        // Add NSMenu makes nothing yet, so it is never offered.
        EXPECT_FALSE(bar.ToolItem10->isEnabled());
    }
}

TEST(ProjectWindowToolbar, RemoveAsksFirstWithCancelAsTheDefault)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    ElementPtr views = demo.named("Views");
    // Gives Views a child, so that the removal can be shown to take a subtree and not just one
    // element.
    ElementPtr nested = addElement(*demo.window->mainDocument, views, "class", "Inner");
    demo.select(views);

    demo.click(demo.window->Toolbar11->Remove);  // the default answer: Cancel
    ASSERT_EQ(demo.env.dialogs.questions.size(), 1u);
    // q refers to an entry of the questions list, which the next confirmed Remove extends, so it
    // is read completely before that click.
    const vorn::Dialogs::Question& q = demo.env.dialogs.questions[0];
    EXPECT_EQ(q.message, "Are you sure you want to delete the Element 'Views'?");
    EXPECT_EQ(q.detail, "It is taken out of the project with everything it holds. Edit > Undo puts it back.");
    ASSERT_EQ(q.buttons.size(), 2u);
    // defaultButton and cancelButton are indexes into buttons, and both must lead to Cancel, so
    // Enter and Escape alike delete nothing.
    EXPECT_EQ(q.buttons[q.defaultButton], "Cancel");
    EXPECT_EQ(q.buttons[q.cancelButton], "Cancel");
    EXPECT_TRUE(demo.named("Views"));

    demo.env.dialogs.answer = 0;  // "Delete"
    demo.click(demo.window->Toolbar11->Remove);
    EXPECT_FALSE(demo.named("Views"));
    EXPECT_EQ(nested->parentElement()->name(), "Views");  // the subtree leaves with it
    // The selection was made through the document, and here the window goes on pointing at the
    // removed element.
    EXPECT_EQ(demo.window->selectedElement, views);
    // Views stays selected, but it is no longer there to remove: nothing is asked, and no
    // second step would put it back twice.
    const std::int32_t steps = demo.window->mainDocument->undoStack().count();
    demo.click(demo.window->Toolbar11->Remove);
    // One question for the cancelled click and one for the confirmed click; the third click added
    // none.
    EXPECT_EQ(demo.env.dialogs.questions.size(), 2u);
    EXPECT_EQ(demo.window->mainDocument->undoStack().count(), steps);
    ASSERT_TRUE(demo.window->menuCommand("EditUndo"));
    EXPECT_TRUE(demo.named("Views"));
    EXPECT_EQ(demo.childNames(demo.root).size(), 5u);

    // Add NSMenu has no recipe; the project root is never removed.
    demo.select(demo.root);
    // Both commands are called directly because their buttons are disabled for the root and would
    // ignore a click. The dialog answer is still "Delete", so the root does not survive merely
    // because a question was cancelled.
    demo.window->Toolbar11_Action("ToolItem10");
    demo.window->Toolbar11_Action("remove");
    EXPECT_EQ(demo.window->mainDocument->root(), demo.root);
    EXPECT_EQ(demo.childNames(demo.root).size(), 5u);
}

TEST(ProjectWindowToolbar, TheTreesDeleteKeyRemovesAsRemoveDoes)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    EditMenu menu;
    demo.window->show();
    ElementBrowser& browser = *demo.window->ElementBrowser1;
    const ElementPtr views = demo.named("Views");
    browser.Listbox1->setFocus();
    // Selecting through the browser, unlike the document call used elsewhere, starts from the
    // tree; the next check makes sure the window has followed before the key is pressed.
    browser.selectElement(views);
    ASSERT_EQ(demo.window->selectedElement, views);

    demo.env.dialogs.answer = 0;  // "Delete"
    QTest::keyClick(browser.Listbox1, Qt::Key_Delete);
    ASSERT_EQ(demo.env.dialogs.questions.size(), 1u);
    EXPECT_EQ(demo.env.dialogs.questions[0].message, "Are you sure you want to delete the Element 'Views'?");
    EXPECT_FALSE(demo.named("Views"));
    // rowOf gives -1 for an element without a row, so the tree has dropped it too.
    EXPECT_EQ(browser.rowOf(views), -1);
    EXPECT_EQ(menu.undo.text, "Undo Remove Views from Project");
    // The window, its toolbar and the inspector follow the selection to the project.
    EXPECT_EQ(demo.window->selectedElement, demo.root);
    EXPECT_FALSE(demo.window->Toolbar11->Remove->isEnabled());
    ASSERT_FALSE(demo.env.inspected.empty());
    EXPECT_EQ(demo.env.inspected.back().first, demo.root);

    ASSERT_TRUE(demo.window->menuCommand("EditUndo"));
    // Undo puts back the same element object, so pointers taken before the removal still match.
    EXPECT_EQ(demo.named("Views"), views);
    EXPECT_GE(browser.rowOf(views), 0);
}

TEST(ProjectWindowToolbar, CommandsAreChosenByItemNameIgnoringCase)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    demo.window->Toolbar11_Action("ADDCLASS");  // nothing selected yet: nothing happens
    EXPECT_EQ(demo.childNames(demo.root).size(), 5u);
    demo.select(demo.root);
    demo.window->Toolbar11_Action("ADDCLASS");
    demo.window->Toolbar11_Action("Class");  // a caption is not a name
    EXPECT_EQ(demo.childNames(demo.root).back(), "Class1");
    // Five demo children plus one. Had the caption "Class" been accepted as well, there would be
    // seven, with Class2 last.
    EXPECT_EQ(demo.childNames(demo.root).size(), 6u);
}

TEST(ProjectWindowToolbar, ATriangleShowsOnlyOverChildrenTheTreeListsAndANewFolderHasItsIcon)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    demo.window->show();
    ElementBrowser& browser = *demo.window->ElementBrowser1;
    auto policy = [&](const std::string& name) {
        // A missing row yields DontShowIndicator, a value that no check below expects, so a lost
        // row shows up as a failed comparison and not as a null access.
        const QTreeWidgetItem* item = browser.Listbox1->itemAt(browser.rowOf(demo.named(name)));
        return item ? item->childIndicatorPolicy() : QTreeWidgetItem::DontShowIndicator;
    };
    // AppDelegate holds a method only, which the tree does not list.
    EXPECT_EQ(policy("AppDelegate"), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Row 0 is the project itself, whose children are listed, so it has a triangle.
    EXPECT_EQ(browser.Listbox1->itemAt(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    // A class added under it gives it one.
    demo.select(demo.named("AppDelegate"));
    demo.click(demo.window->Toolbar11->addClass);
    EXPECT_EQ(policy("AppDelegate"), QTreeWidgetItem::ShowIndicator);

    // A new folder shows the folder picture at once, its label where the others' are.
    demo.select(demo.root);
    demo.click(demo.window->Toolbar11->newFolder);
    const ElementPtr folder = demo.named("Folder1");
    ASSERT_TRUE(folder);
    // The folder is still empty, so it gets no triangle yet.
    EXPECT_EQ(policy("Folder1"), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    const QImage picture = demo.window->grab().toImage();
    picture.save(QString(VORN_RENDER_DIR) + "/project_window_new_folder.png");
    QTreeWidgetItem* row = browser.Listbox1->itemAt(browser.rowOf(folder));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->icon(0).isNull());
}
} }  // namespace
