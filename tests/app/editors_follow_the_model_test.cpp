// The project window's editors follow what the user does to the project, in the real
// program's windows: a class renamed in the inspector takes its objects and subclasses
// along (one Undo takes both back) and its tab shows the new name; a deleted element's
// tabs close; Undo and Redo of a move show the class under its parent each time; and a
// click on the member list's highlighted row picks its member.

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <QDir>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>

#include "app_fixture.h"
#include "codegen/element_values.h"
#include "codegen/objective_c_builder.h"
#include "document/framework_catalogue.h"
#include "document/project_package.h"
#include "document/sdk_catalogue.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"
#include "model/undo_redo.h"
#include "ui/browser/element_browser.h"
#include "ui/browser/element_clipboard.h"
#include "ui/browser/element_removal.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/members/event_method_editor.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_supers.h"
#include "ui/editors/value_text_editors.h"
#include "ui/views/small_toolbar.h"
#include "ui/views/tabs_cell.h"
#include "ui/views/view_shells.h"
#include "ui/views/view_tab_view.h"
#include "ui/views/vorn_aqua_button.h"
#include "ui/windows/element_editor_list.h"
#include "ui/windows/inspector_window.h"
#include "ui/windows/project_window.h"

namespace { namespace VORN_UNITY_ID {
using namespace app_test;
using VornDocCore::Element;
using VornDocCore::ElementPtr;
using vorn::Variant;

namespace {

ElementPtr addElement(VornDocCore::Document& doc, const ElementPtr& parent, const char* type, const char* name,
                      const char* superclass = nullptr)
{
    ElementPtr e = doc.newElement();
    e->setAttributeValuePrimitive("type", Variant(type));
    e->setAttributeValuePrimitive("name", Variant(name));
    parent->addChildElementPrimitive(e);
    if (superclass) e->addSuperClass(Variant(superclass), true);
    return e;
}

std::shared_ptr<VornAppCore::VornArray> list(std::initializer_list<const char*> items)
{
    auto made = std::make_shared<VornAppCore::VornArray>();
    for (const char* item : items) made->append(Variant(item));
    return made;
}

// Dialogs that answer "Delete" when asked whether to delete.
struct DeletingDialogs : ScriptedDialogs {
    int ask(QWidget*, const Question& q) override
    {
        questions.push_back(q);
        const auto at = std::find(q.buttons.begin(), q.buttons.end(), "Delete");
        return at == q.buttons.end() ? q.cancelButton : int(at - q.buttons.begin());
    }
};

// A package in the SQLite store made by build (given the document and its project
// element), the project's row left expanded, linking the frameworks given (as the
// templates link their SDK's).
template <typename Build>
fs::path package(const fs::path& folder, Build build, const std::vector<fs::path>& frameworks)
{
    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = "database";
    const fs::path package = folder / "Demo.vornproject";
    EXPECT_TRUE(VornDocCore::createNewDocumentAt(*doc, package));
    doc->root()->setAttributeValuePrimitive("un.d_eB", Variant(true));
    // For every platform and architecture, as the templates are: its classes resolve.
    doc->root()->setAttributeValuePrimitive("platforms", Variant(list({"Mac OS X"})));
    doc->root()->setAttributeValuePrimitive("architectures", Variant(list({"all"})));
    for (const char* attribute : {"frameworks", "includedFrameworks"}) {
        auto linked = std::make_shared<VornAppCore::VornArray>();
        for (const fs::path& framework : frameworks) linked->append(Variant(VornDocCore::shellPath(framework)));
        doc->root()->setAttributeValuePrimitive(attribute, Variant(linked));
    }
    build(*doc, doc->root());
    EXPECT_TRUE(VornDocCore::saveProject(*doc));
    return package;
}

// The program with the package open in its project window, in front.
struct Program {
    Scratch scratch;
    DeletingDialogs dialogs;
    KeptMessages messages;
    std::unique_ptr<vorn::App> app;
    VornProjectWindow* window = nullptr;

    // bundled: the frameworks of the program's own bundle this one loads too, as the
    // program does at its start (the built-in one gives a handler its code); the project
    // links those that are framework bundles, so that their classes resolve in it.
    template <typename Build>
    explicit Program(Build build, std::initializer_list<const char*> bundled = {})
    {
        std::vector<fs::path> linked;
        for (const char* item : bundled) {
            const fs::path at = fs::path("Frameworks") / item;
            fs::create_directories(scratch.contents / at);
            fs::copy(fs::path(VORN_BUNDLE_DIR) / "Contents" / at, scratch.contents / at, fs::copy_options::recursive);
            if (at.extension() == ".framework") linked.push_back(scratch.contents / at);
            catalogueInstalled = true;
        }
        if (catalogueInstalled) VornDocCore::installFrameworkCatalogue();
        const fs::path made = package(scratch.top, build, linked);
        app = std::make_unique<vorn::App>(scratch.places());
        app->openDocument(made);
        app->Event_Open();
        settle();
        if (app->projectWindows().size() == 1) window = app->projectWindows()[0];
        if (window) makeActive(window);
    }
    ~Program()
    {
        for (VornProjectWindow* open : app->projectWindows()) open->discardUnsavedChanges();
        closeEverything();
        app.reset();
        settle();
        if (catalogueInstalled) VornDocCore::resetFrameworkCatalogue();
    }
    bool catalogueInstalled = false;
    ElementPtr named(const std::string& path) const
    {
        ElementPtr e = window->mainDocument->root();
        std::size_t start = 0;
        while (e && start <= path.size()) {
            const std::size_t dot = std::min(path.find('.', start), path.size());
            e = e->elementByName(path.substr(start, dot - start));
            start = dot + 1;
        }
        return e;
    }
    void trigger(const char* item)
    {
        makeActive(window);
        app->menuItem(item)->trigger();
        settle();
    }
    ElementBrowser& tree() const { return *window->ElementBrowser1; }
    // A click, or a double click, on the element's row of the element tree.
    void clickRow(const ElementPtr& element, bool twice = false)
    {
        ListBox& list = *tree().Listbox1;
        const int row = tree().rowOf(element);
        ASSERT_GE(row, 0) << element->name();
        const QPoint at = list.visualItemRect(list.itemAt(row)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        settle();
    }
    ClassBrowser* classTab(const ElementPtr& element) const
    {
        return dynamic_cast<ClassBrowser*>(window->ViewTabView1->getTabWithTag(Variant(element)));
    }
    QString tabTitle(const ElementPtr& element) const
    {
        for (SingleTabCell* tab : window->ViewTabView1->tabs->tabs)
            if (tab->tag == Variant(element)) return tab->title();
        return {};
    }
    // The element of the row's parent row in the element tree, or nullptr for a top row.
    ElementPtr parentRowElement(const ElementPtr& element) const
    {
        ListBox& list = *tree().Listbox1;
        QTreeWidgetItem* item = list.itemAt(tree().rowOf(element));
        if (!item || !item->parent()) return nullptr;
        return tree().rowElement(list.rowOf(item->parent()));
    }
    void grab(const char* name) const
    {
        QDir().mkpath(VORN_RENDER_DIR);
        window->grab().save(QString("%1/%2.png").arg(VORN_RENDER_DIR, name));
    }
    // The inspector shown, made afresh for this program (one left by an earlier program
    // follows nothing of this one).
    void freshInspector()
    {
        delete InspectorWindow::existing();
        settle();
        trigger("WindowInspector");
    }
};

std::string linkText(const ElementPtr& element)
{
    auto link = element->superClassBaseNode();
    return link && link->value.isText() ? std::string(link->value.text()) : std::string();
}

}  // namespace

TEST(EditorsFollowTheModel, ARenamedClassTakesItsObjectsAndSubclassesAlongAndOneUndoTakesBothBack)
{
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) {
        addElement(doc, root, "class", "MainView");
        addElement(doc, root, "class", "Special", "MainView");
        const ElementPtr window = addElement(doc, root, "class", "MainWindow");
        addElement(doc, window, "object", "mainView", "MainView");
        addElement(doc, addElement(doc, root, "class", "Elsewhere"), "class", "MainView");
        addElement(doc, root, "class", "Other", "Elsewhere.MainView");
    });
    ASSERT_TRUE(program.window);
    const ElementPtr view = program.named("MainView");
    const ElementPtr special = program.named("Special");
    const ElementPtr object = program.named("MainWindow.mainView");
    const ElementPtr other = program.named("Other");
    ASSERT_TRUE(view && special && object && other);
    ASSERT_EQ(object->superClassBaseNode()->resolve(), view);

    // The class opened in its tab, then renamed in the inspector's Name field.
    program.clickRow(view, true);
    ASSERT_TRUE(program.classTab(view));
    program.clickRow(view);
    InspectorWindow* inspector = InspectorWindow::existing();
    ASSERT_TRUE(inspector);
    ValueTextEditor* name = nullptr;
    for (ValueTextEditor* field : inspector->ElementEditorList1->findChildren<ValueTextEditor*>())
        if (field->TextField1->text() == "MainView") name = field;
    ASSERT_TRUE(name);
    name->TextField1->selectAll();
    QTest::keyClicks(name->TextField1, "MainPane");
    QTest::keyClick(name->TextField1, Qt::Key_Return);
    settle();
    program.grab("renamed_class_tab");

    struct State {
        const char* after;
        std::string name;
    };
    for (const State& state : {State{"the rename", "MainPane"}, State{"Undo", "MainView"}, State{"Redo", "MainPane"}}) {
        if (std::string(state.after) != "the rename") program.trigger(state.after == std::string("Undo") ? "EditUndo" : "EditRedo");
        EXPECT_EQ(view->name(), state.name) << state.after;
        EXPECT_EQ(linkText(object), state.name) << state.after;
        EXPECT_EQ(linkText(special), state.name) << state.after;
        EXPECT_EQ(object->superClassBaseNode()->resolve(), view) << state.after;
        EXPECT_EQ(special->superClassBaseNode()->resolve(), view) << state.after;
        // A link to another class of the old name keeps its name.
        EXPECT_EQ(linkText(other), "Elsewhere.MainView") << state.after;
        EXPECT_EQ(other->superClassBaseNode()->resolve(), program.named("Elsewhere.MainView")) << state.after;
        EXPECT_EQ(program.tabTitle(view).toStdString(), state.name) << state.after;
    }
    // The rename and the links it carried are one step: one Undo took both back above,
    // and it is the only step the rename left.
    EXPECT_EQ(program.window->mainDocument->undoStack().count(), 1);

    // The object is generated as an instance of the renamed class.
    const ElementPtr target = addElement(*program.window->mainDocument, program.window->mainDocument->root(), "target", "App");
    target->setAttributeValuePrimitive("platforms", Variant(list({"Mac OS X"})));
    target->setAttributeValuePrimitive("architectures", Variant(list({"x86_64"})));
    program.window->mainDocument->setActiveTarget(target);
    VornCodeCore::ObjectiveCBuilder builder(target);
    const fs::path sources = program.scratch.top / "sources";
    builder.buildSourceFiles(sources, true);
    const std::string header = Scratch::read(sources / "classes.h");
    const std::string objectClass = VornCodeCore::temporaryOf(object, "objCname").toString();
    const std::string viewClass = VornCodeCore::temporaryOf(view, "objCname").toString();
    EXPECT_NE(header.find("@interface " + objectClass + " : " + viewClass + "{"), std::string::npos) << header;
}

TEST(EditorsFollowTheModel, DeletingAnElementClosesItsTabsAndThoseOfWhatItHolds)
{
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) {
        const ElementPtr one = addElement(doc, root, "class", "Class1");
        addElement(doc, one, "method", "method1");
        const ElementPtr folder = addElement(doc, root, "folder", "Folder1");
        addElement(doc, folder, "class", "Class2");
        addElement(doc, root, "class", "Kept");
    });
    ASSERT_TRUE(program.window);
    const ElementPtr one = program.named("Class1");
    const ElementPtr method = program.named("Class1.method1");
    const ElementPtr folder = program.named("Folder1");
    const ElementPtr kept = program.named("Kept");
    ASSERT_TRUE(one && method && folder && kept);
    program.tree().revealElement(program.named("Folder1.Class2"));
    const ElementPtr two = program.named("Folder1.Class2");

    // Tabs open on the three classes, the first showing its method's page.
    for (const ElementPtr& shown : {one, two, kept}) program.clickRow(shown, true);
    ASSERT_TRUE(program.classTab(one) && program.classTab(two) && program.classTab(kept));
    ClassBrowser* oneTab = program.classTab(one);
    ASSERT_TRUE(oneTab->revealMember(method));
    QPointer<NodeValueEditor> methodPage = oneTab->pageEditor();
    ASSERT_TRUE(methodPage);

    // Edit > Delete of the class closes its tab: its method's page edits nothing more.
    program.clickRow(one);
    program.trigger("EditClear");
    ASSERT_EQ(program.dialogs.questions.size(), 1u);
    ASSERT_FALSE(vorn::standsInProject(one));
    EXPECT_FALSE(program.window->ViewTabView1->hasTabWithTag(Variant(one)));
    EXPECT_TRUE(!methodPage || !methodPage->isVisible());
    const int steps = program.window->mainDocument->undoStack().count();
    if (methodPage)
        for (ValueTextEditor* field : methodPage->findChildren<ValueTextEditor*>())
            if (field->TextField1->text() == "method1") QTest::keyClicks(field->TextField1, "x");
    settle();
    EXPECT_EQ(method->name(), "method1");
    EXPECT_EQ(program.window->mainDocument->undoStack().count(), steps);

    // A deleted folder closes the tabs of the classes it holds; other tabs stay.
    program.clickRow(folder);
    program.trigger("EditClear");
    EXPECT_FALSE(program.window->ViewTabView1->hasTabWithTag(Variant(two)));
    EXPECT_TRUE(program.window->ViewTabView1->hasTabWithTag(Variant(kept)));
    program.grab("deleted_class_tabs");

    // Undo brings both back. The undo of a move takes the element out before it puts it
    // in: its tab stays open.
    program.trigger("EditUndo");
    program.trigger("EditUndo");
    ASSERT_TRUE(vorn::standsInProject(one) && vorn::standsInProject(folder));
    folder->addChildElement(kept, true);
    settle();
    program.trigger("EditUndo");
    ASSERT_EQ(kept->parentElement(), program.window->mainDocument->root());
    EXPECT_TRUE(program.window->ViewTabView1->hasTabWithTag(Variant(kept)));
}

TEST(EditorsFollowTheModel, UndoAndRedoOfAMoveShowTheClassUnderItsParentEachTime)
{
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) {
        addElement(doc, root, "class", "Outer");
        addElement(doc, root, "class", "Inner");
    });
    ASSERT_TRUE(program.window);
    const ElementPtr root = program.window->mainDocument->root();
    const ElementPtr outer = program.named("Outer");
    const ElementPtr inner = program.named("Inner");
    ASSERT_TRUE(outer && inner);

    // Inner dropped on Outer, as the tree's drag of a row does.
    ListBox& list = *program.tree().Listbox1;
    program.clickRow(inner);
    ASSERT_TRUE(list.handlers.dragReorderRows);
    list.handlers.dragReorderRows(0, program.tree().rowOf(outer));
    settle();
    ASSERT_EQ(inner->parentElement(), outer);
    ASSERT_EQ(program.parentRowElement(inner), outer);

    for (const char* item : {"EditUndo", "EditRedo", "EditUndo", "EditRedo"}) {
        program.trigger(item);
        const ElementPtr parent = inner->parentElement();
        ASSERT_TRUE(parent == root || parent == outer) << item;
        // Every expanded row on the way shows the class under its parent in the model.
        ASSERT_TRUE(list.itemAt(program.tree().rowOf(outer))->isExpanded() || parent == root) << item;
        ASSERT_GE(program.tree().rowOf(inner), 0) << item;
        EXPECT_EQ(program.parentRowElement(inner), parent == root ? root : outer) << item;
        const int outerRow = program.tree().rowOf(outer);
        const bool underOuter = program.tree().rowOf(inner) > outerRow &&
                                program.parentRowElement(inner) == outer;
        EXPECT_EQ(underOuter, parent == outer) << item;
    }
}

TEST(EditorsFollowTheModel, AClickOnTheMemberListsHighlightedRowPicksIt)
{
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) {
        const ElementPtr greeter = addElement(doc, root, "class", "Greeter");
        const ElementPtr button = addElement(doc, greeter, "object", "button");
        addElement(doc, button, "action", "pressed");
    });
    ASSERT_TRUE(program.window);
    const ElementPtr greeter = program.named("Greeter");
    const ElementPtr button = program.named("Greeter.button");
    const ElementPtr pressed = program.named("Greeter.button.pressed");
    ASSERT_TRUE(greeter && button && pressed);
    program.clickRow(greeter, true);
    ClassBrowser* browser = program.classTab(greeter);
    ASSERT_TRUE(browser);
    HierarchicalListBox& members = *browser->ClassListBox;
    auto rowOf = [&](const ElementPtr& e) {
        for (int row = 0; row < members.rowCount(); ++row)
            if (members.rowTag(row).as<Element>() == e) return row;
        return -1;
    };
    auto click = [&](int row) {
        QTest::mouseClick(members.viewport(), Qt::LeftButton, {}, members.visualItemRect(members.itemAt(row)).center());
        settle();
    };

    // The action picked, then its object's row closed: the object's row keeps the
    // highlight, but the action is still what is picked.
    ASSERT_TRUE(browser->revealMember(pressed));
    click(rowOf(pressed));
    ASSERT_EQ(program.window->selectedElement, pressed);
    ASSERT_TRUE(browser->SmallToolbarNote->isVisible());
    const QRect buttonRect = members.visualItemRect(members.itemAt(rowOf(button)));
    QTest::mouseClick(members.viewport(), Qt::LeftButton, {},
                      QPoint(buttonRect.left() - members.indentation() / 2, buttonRect.center().y()));
    settle();
    ASSERT_FALSE(members.expanded(rowOf(button)));
    ASSERT_EQ(members.listIndex(), rowOf(button));
    ASSERT_EQ(program.window->selectedElement, pressed);

    // A click on the highlighted row picks the object, and the bar offers its members.
    click(rowOf(button));
    EXPECT_EQ(program.window->selectedElement, button);
    EXPECT_EQ(browser->selectedElement, button);
    EXPECT_FALSE(browser->SmallToolbarNote->isVisible());
    program.grab("member_list_reclick");
}

TEST(EditorsFollowTheModel, TheInspectorsSupersFollowARenameOfTheSuperclassItsUndoAndRedo)
{
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) {
        addElement(doc, root, "class", "MainView");
        addElement(doc, root, "class", "Special")->addSuperClass(Variant("MainView"), false);
    });
    ASSERT_TRUE(program.window);
    const ElementPtr view = program.named("MainView");
    const ElementPtr special = program.named("Special");
    ASSERT_TRUE(view && special);
    // A second subclass links to the class itself rather than by name.
    const ElementPtr fancy = addElement(*program.window->mainDocument, program.window->mainDocument->root(), "class",
                                        "Fancy");
    fancy->addSuperClass(Variant(view), false);
    program.tree().refreshElement(program.window->mainDocument->root());
    settle();

    struct Shown {
        ElementPtr subclass;
        const char* what;
    };
    // The Super cell of the inspector showing the subclass.
    program.freshInspector();
    auto superCell = [&](const ElementPtr& subclass) {
        program.clickRow(subclass);
        InspectorWindow* inspector = InspectorWindow::existing();
        if (!inspector) return std::string("no inspector");
        const auto lists = inspector->ElementEditorList1->findChildren<ValueSupers*>();
        if (lists.size() != 1 || lists[0]->Listbox2->rowCount() != 1)
            return "supers lists: " + std::to_string(lists.size()) +
                   (lists.empty() ? std::string() : ", rows: " + std::to_string(lists[0]->Listbox2->rowCount()));
        return lists[0]->Listbox2->cell(0, 1).toStdString();
    };
    for (const Shown& shown : {Shown{special, "by name"}, Shown{fancy, "to the class"}}) {
        ASSERT_EQ(superCell(shown.subclass), "MainView") << shown.what;
        // The rename is made while the subclass is shown, as Undo and Redo are.
        view->setAttributeValue("name", Variant(std::string("MainPane")));
        settle();
        const auto lists = InspectorWindow::existing()->ElementEditorList1->findChildren<ValueSupers*>();
        ASSERT_EQ(lists.size(), 1u);
        SimpleSuperList& supers = *lists[0]->Listbox2;
        EXPECT_EQ(supers.cell(0, 1).toStdString(), "MainPane") << shown.what << " after the rename";
        for (const char* item : {"EditUndo", "EditRedo", "EditUndo"}) {
            program.trigger(item);
            const std::string expected = view->name();
            EXPECT_EQ(supers.cell(0, 1).toStdString(), expected) << shown.what << " after " << item;
        }
        ASSERT_EQ(view->name(), "MainView");
    }
    QDir().mkpath(VORN_RENDER_DIR);
    InspectorWindow::existing()->grab().save(QString(VORN_RENDER_DIR) + "/supers_follow_rename.png");
}

// The inspector's "Add" is not offered on the project, which takes no superclass: a click
// there adds nothing. On a class it makes a link with no name yet: saved, the project
// opens again whole, with nothing named as damage and no damaged copy made.
TEST(EditorsFollowTheModel, ALinkAddedInTheInspectorAndLeftWithoutANameOpensAgainWhole)
{
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) { addElement(doc, root, "class", "MainView"); });
    ASSERT_TRUE(program.window);
    const ElementPtr root = program.window->mainDocument->root();
    const fs::path package = program.window->mainDocument->file;
    program.freshInspector();
    program.clickRow(root);
    auto lists = InspectorWindow::existing()->ElementEditorList1->findChildren<ValueSupers*>();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_FALSE(lists[0]->BevelButton2->isEnabled());
    QTest::mouseClick(lists[0]->BevelButton2, Qt::LeftButton);
    settle();
    EXPECT_EQ(lists[0]->Listbox2->rowCount(), 0);
    EXPECT_EQ(root->listForReading("supers")->count(), 0);

    program.clickRow(program.named("MainView"));
    lists = InspectorWindow::existing()->ElementEditorList1->findChildren<ValueSupers*>();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_TRUE(lists[0]->BevelButton2->isEnabled());
    QTest::mouseClick(lists[0]->BevelButton2, Qt::LeftButton);
    settle();
    ASSERT_EQ(lists[0]->Listbox2->rowCount(), 1);
    program.trigger("FileSave");
    EXPECT_TRUE(program.dialogs.messages.empty()) << program.dialogs.messages.front();
    program.window->close();
    settle();
    ASSERT_TRUE(program.app->projectWindows().empty());

    program.app->openDocument(package);
    settle();
    ASSERT_EQ(program.app->projectWindows().size(), 1u);
    program.window = program.app->projectWindows()[0];
    std::string all;
    for (const std::string& m : program.messages.messages) all += m + "\n";
    for (const std::string& m : program.dialogs.messages) all += m + "\n";
    EXPECT_EQ(all, "");
    EXPECT_FALSE(fs::exists(package / "database.db.damaged"));
    const ElementPtr view = program.window->mainDocument->root()->elementByName("MainView");
    ASSERT_TRUE(view);
    const auto supers = view->listForReading("supers");
    ASSERT_EQ(supers->count(), 1);
    const auto link = supers->item(0).as<VornDocCore::superClassAssociation>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->value.toString(), "");
    EXPECT_EQ(link->powerManner, "weak");
    EXPECT_EQ(program.window->mainDocument->root()->listForReading("supers")->count(), 0);
}

TEST(EditorsFollowTheModel, ADoubleClickOnTheInspectorsSuperCellOpensItForTypingANewName)
{
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) {
        addElement(doc, root, "class", "MainView");
        addElement(doc, root, "class", "OtherView");
        addElement(doc, root, "class", "Special")->addSuperClass(Variant("MainView"), false);
    });
    ASSERT_TRUE(program.window);
    const ElementPtr special = program.named("Special");
    program.freshInspector();
    program.clickRow(special);
    const auto lists = InspectorWindow::existing()->ElementEditorList1->findChildren<ValueSupers*>();
    ASSERT_EQ(lists.size(), 1u);
    ValueSupers& editor = *lists[0];
    SimpleSuperList& supers = *editor.Listbox2;
    // The link by name the class has, and one the user adds, whose name is still empty.
    QTest::mouseClick(editor.BevelButton2, Qt::LeftButton);
    settle();
    ASSERT_EQ(supers.rowCount(), 2);
    const char* typed[] = {"OtherView", "MainView"};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QString before = supers.cell(row, 1);
        const QPoint at = supers.visualRect(supers.indexFromItem(supers.itemAt(row), 1)).center();
        // The mouse as a user gives it: press, release, press, release, well within the
        // double-click interval.
        QTest::mousePress(supers.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(supers.viewport(), Qt::LeftButton, {}, at, 40);
        QTest::mousePress(supers.viewport(), Qt::LeftButton, {}, at, 60);
        QTest::mouseRelease(supers.viewport(), Qt::LeftButton, {}, at, 40);
        QLineEdit* field = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            field = supers.viewport()->findChild<QLineEdit*>();
            return field && field->isVisible();
        }, 2000));
        EXPECT_EQ(field->text(), before);
        if (row == 1) {
            QDir().mkpath(VORN_RENDER_DIR);
            InspectorWindow::existing()->grab().save(QString(VORN_RENDER_DIR) + "/inspector_super_cell_edited.png");
        }
        field->selectAll();
        QTest::keyClicks(field, typed[row]);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
        const auto links = special->listForReading("supers");
        ASSERT_EQ(links->count(), 2);
        EXPECT_EQ(links->item(row).as<VornDocCore::superClassAssociation>()->value.toString(), typed[row]);
    }
}

TEST(EditorsFollowTheModel, TheUndoItemKeepsItsAccessKeyAndShowsAnAmpersandOfANameAsItIs)
{
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) { addElement(doc, root, "class", "Cat"); });
    ASSERT_TRUE(program.window);
    QAction* undo = program.app->menuItem("EditUndo");
    QAction* redo = program.app->menuItem("EditRedo");
    // A project with nothing to undo shows the item as the menu does before any project.
    EXPECT_EQ(undo->text(), "&Undo");

    // A class added under a name with an ampersand: the step's title names it.
    const ElementPtr added = program.window->mainDocument->newElement();
    added->setAttributeValuePrimitive("type", Variant("class"));
    added->setAttributeValuePrimitive("name", Variant("Tom & Jerry"));
    program.window->mainDocument->root()->addChildElement(added, true);
    settle();
    const auto step = program.window->mainDocument->undoStack().lastItem().as<VornDocCore::UndoRedo>();
    ASSERT_TRUE(step);
    ASSERT_NE(step->title().find("Tom & Jerry"), std::string::npos) << step->title();
    // The menu shows the step's title whole, its first letter still the access key.
    EXPECT_EQ(undo->text(), "&" + QString::fromStdString(step->title()).replace("&", "&&"));
    EXPECT_EQ(undo->iconText(), QString::fromStdString(step->title()));

    // With nothing left to undo the items read as they did at the start.
    program.trigger("EditUndo");
    EXPECT_EQ(undo->text(), "&Undo");
    EXPECT_TRUE(redo->text().startsWith("&Redo")) << redo->text().toStdString();
    program.trigger("EditRedo");
    EXPECT_EQ(redo->text(), "&Redo");
}

TEST(EditorsFollowTheModel, TheLayoutsCaptionNamesTheSuperclassAsItIsNowAndFitsTheView)
{
    // NSView comes from the frameworks the program loads from its bundle at its start.
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) {
        addElement(doc, root, "class", "MainView")->addSuperClass(Variant("NSView"), false);
        addElement(doc, root, "class", "SubclassOfTheView")->addSuperClass(Variant("MainView"), false);
    }, {"Foundation.framework", "AppKit.framework"});
    ASSERT_TRUE(program.window);
    const ElementPtr view = program.named("MainView");
    const ElementPtr subclass = program.named("SubclassOfTheView");
    ASSERT_TRUE(view && subclass);
    program.clickRow(subclass, true);
    ClassBrowser* browser = program.classTab(subclass);
    ASSERT_TRUE(browser);
    ClassLayoutEditor* layout = browser->findChild<ClassLayoutEditor*>();
    ASSERT_TRUE(layout);
    // The view narrower than its caption.
    layout->setBounds(layout->Left(), layout->Top(), 90, 60);
    auto caption = [&] {
        program.window->grab();
        return layout->lastCaptionText().toStdString();
    };
    ASSERT_EQ(layout->lastLook(), 8);
    const std::string whole = "SubclassOfTheView (MainView)";
    const std::string shown = caption();
    // Cut at its end, marked as cut, and inside the view.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(whole.rfind(shown.substr(0, shown.size() - std::string("\u2026").size()), 0), 0u) << shown;
    EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
    EXPECT_TRUE(QRect(0, 0, layout->Width(), layout->Height()).contains(layout->lastCaption())) << shown;

    // Wide enough, the caption follows the superclass's rename, its undo and its redo.
    layout->setBounds(layout->Left(), layout->Top(), 400, 200);
    EXPECT_EQ(caption(), whole);
    view->setAttributeValue("name", Variant(std::string("MainPane")));
    settle();
    EXPECT_EQ(caption(), "SubclassOfTheView (MainPane)");
    program.trigger("EditUndo");
    EXPECT_EQ(caption(), whole);
    program.trigger("EditRedo");
    EXPECT_EQ(caption(), "SubclassOfTheView (MainPane)");
    program.grab("layout_caption_follows");
}

TEST(EditorsFollowTheModel, TheMemberListsHighlightThePageAndTheTitleNameOneMember)
{
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) {
        const ElementPtr greeter = addElement(doc, root, "class", "Greeter");
        addElement(doc, greeter, "method", "first");
        addElement(doc, greeter, "method", "second");
    });
    ASSERT_TRUE(program.window);
    const ElementPtr greeter = program.named("Greeter");
    const ElementPtr first = program.named("Greeter.first");
    const ElementPtr second = program.named("Greeter.second");
    ASSERT_TRUE(greeter && first && second);
    program.clickRow(greeter, true);
    ClassBrowser* browser = program.classTab(greeter);
    ASSERT_TRUE(browser);
    HierarchicalListBox& members = *browser->ClassListBox;
    auto rowOf = [&](const ElementPtr& e) {
        for (int row = 0; row < members.rowCount(); ++row)
            if (members.rowTag(row).as<Element>() == e && !members.isFolder(row)) return row;
        return -1;
    };
    auto centre = [&](int row) { return members.visualItemRect(members.itemAt(row)).center(); };
    // What the highlighted row, the page and the title name; "" when they agree. With no
    // row highlighted, the class itself is what is shown.
    auto disagreement = [&]() -> std::string {
        const int row = members.listIndex();
        const ElementPtr highlighted = row >= 0 ? members.rowTag(row).as<Element>() : greeter;
        NodeValueEditor* page = browser->pageEditor();
        const ElementPtr paged = page ? page->representedElement() : browser->currentPage() == 4 ? greeter : nullptr;
        const std::string title = program.window->windowTitle().toStdString();
        const std::string named = highlighted ? highlighted->name() : "nothing";
        if (highlighted != paged || title.find("(" + named + ")") == std::string::npos)
            return "highlighted " + named + ", page " + (paged ? paged->name() : "none") + ", title " + title;
        return {};
    };
    ASSERT_TRUE(browser->revealMember(first));
    QTest::mouseClick(members.viewport(), Qt::LeftButton, {}, centre(rowOf(first)));
    settle();
    ASSERT_EQ(disagreement(), "");

    // A double click on a result row opens the method with its line selected.
    program.window->mainDocument->invoke_selectElement(second, true, 2);
    settle();
    EXPECT_EQ(disagreement(), "") << "after opening a result";
    EXPECT_EQ(browser->pageEditor() ? browser->pageEditor()->representedElement() : nullptr, second);

    // Drags from a member, the button held all the way: to the folder above it, and past
    // the last row.
    int folder = -1;
    for (int row = 0; row < members.rowCount(); ++row)
        if (members.isFolder(row) && members.cell(row, 0) == "Methods") folder = row;
    ASSERT_GE(folder, 0);
    struct Drag {
        const char* to;
        QPoint at;
    };
    for (const Drag& drag : {Drag{"the folder", centre(folder)},
                             Drag{"past the last row", QPoint(40, members.viewport()->height() - 5)}}) {
        QTest::mouseClick(members.viewport(), Qt::LeftButton, {}, centre(rowOf(first)));
        settle();
        const QPoint from = centre(rowOf(first));
        QTest::mousePress(members.viewport(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (drag.at - from) * step / 4;
            QMouseEvent move(QEvent::MouseMove, at, members.viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(members.viewport(), &move);
        }
        QTest::mouseRelease(members.viewport(), Qt::LeftButton, {}, drag.at);
        settle();
        EXPECT_EQ(disagreement(), "") << "after a drag to " << drag.to;
    }
    program.grab("member_list_agrees");
}

TEST(EditorsFollowTheModel, CutCopyAndPasteOfAMethodMoveOrCopyItOneUndoEach)
{
    vorn::elementClipboard::clear();
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) {
        addElement(doc, addElement(doc, root, "class", "Sender"), "method", "greet");
        addElement(doc, root, "class", "Receiver");
    });
    ASSERT_TRUE(program.window);
    const ElementPtr sender = program.named("Sender");
    const ElementPtr receiver = program.named("Receiver");
    const ElementPtr greet = program.named("Sender.greet");
    ASSERT_TRUE(sender && receiver && greet);
    const VornDocCore::Document& doc = *program.window->mainDocument;
    auto enabled = [&](const char* item) {
        program.app->updateEditCommands();
        return program.app->menuItem(item)->isEnabled();
    };
    // The method picked in its class's member list, as a user clicks it.
    auto pickMethod = [&](const ElementPtr& method) {
        program.clickRow(method->parentElement(), true);
        ClassBrowser* browser = program.classTab(method->parentElement());
        ASSERT_TRUE(browser && browser->revealMember(method));
        HierarchicalListBox& members = *browser->ClassListBox;
        int row = -1;
        for (int r = 0; r < members.rowCount(); ++r)
            if (members.rowTag(r).as<Element>() == method && !members.isFolder(r)) row = r;
        ASSERT_GE(row, 0);
        QTest::mouseClick(members.viewport(), Qt::LeftButton, {}, members.visualItemRect(members.itemAt(row)).center());
        members.setFocus();
        settle();
        ASSERT_EQ(program.window->selectedElement, method);
    };
    auto names = [](const ElementPtr& owner) {
        std::vector<std::string> found;
        for (std::int32_t i = 0; i < owner->childElementCount(); ++i) found.push_back(owner->childElement(i)->name());
        return found;
    };

    // Nothing to paste yet; the project itself is neither cut nor copied.
    program.clickRow(program.window->mainDocument->root());
    program.tree().Listbox1->setFocus();
    EXPECT_FALSE(enabled("EditCut"));
    EXPECT_FALSE(enabled("EditCopy"));
    EXPECT_FALSE(enabled("EditPaste"));

    // Copy, then Paste into the other class and into its own: two copies, the second
    // under a name of its own.
    pickMethod(greet);
    ASSERT_TRUE(enabled("EditCopy"));
    program.trigger("EditCopy");
    program.clickRow(receiver);
    program.tree().Listbox1->setFocus();
    ASSERT_TRUE(enabled("EditPaste"));
    const int before = doc.undoStack().count();
    program.trigger("EditPaste");
    EXPECT_EQ(names(receiver), std::vector<std::string>{"greet"});
    EXPECT_NE(receiver->childElement(0), greet);
    EXPECT_EQ(names(sender), std::vector<std::string>{"greet"});
    EXPECT_EQ(doc.undoStack().count(), before + 1);
    pickMethod(greet);
    program.trigger("EditPaste");
    EXPECT_EQ(names(sender), (std::vector<std::string>{"greet", "greet1"}));
    program.trigger("EditUndo");
    program.trigger("EditUndo");
    EXPECT_EQ(names(sender), std::vector<std::string>{"greet"});
    EXPECT_TRUE(names(receiver).empty());

    // Cut, then Paste into the other class: the method itself moves, one step each.
    pickMethod(greet);
    program.trigger("EditCut");
    EXPECT_TRUE(names(sender).empty());
    EXPECT_EQ(doc.undoStack().count(), before + 1);
    program.clickRow(receiver);
    program.tree().Listbox1->setFocus();
    program.trigger("EditPaste");
    ASSERT_EQ(names(receiver), std::vector<std::string>{"greet"});
    EXPECT_EQ(receiver->childElement(0), greet);
    EXPECT_EQ(doc.undoStack().count(), before + 2);
    program.grab("method_cut_and_pasted");
    program.trigger("EditUndo");
    EXPECT_TRUE(names(receiver).empty());
    program.trigger("EditUndo");
    EXPECT_EQ(names(sender), std::vector<std::string>{"greet"});
    vorn::elementClipboard::clear();
}

TEST(EditorsFollowTheModel, AMethodDraggedOntoAnotherClassInTheTreeMovesThereAndOnlyThere)
{
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) {
        addElement(doc, addElement(doc, root, "class", "Sender"), "method", "greet");
        addElement(doc, root, "class", "Receiver");
    });
    ASSERT_TRUE(program.window);
    const ElementPtr root = program.window->mainDocument->root();
    const ElementPtr sender = program.named("Sender");
    const ElementPtr receiver = program.named("Receiver");
    const ElementPtr greet = program.named("Sender.greet");
    ASSERT_TRUE(sender && receiver && greet);
    program.clickRow(sender, true);
    ClassBrowser* browser = program.classTab(sender);
    ASSERT_TRUE(browser && browser->revealMember(greet));
    HierarchicalListBox& members = *browser->ClassListBox;
    int row = -1;
    for (int r = 0; r < members.rowCount(); ++r)
        if (members.rowTag(r).as<Element>() == greet && !members.isFolder(r)) row = r;
    ASSERT_GE(row, 0);
    // The data the list gives the drag of the method's row.
    ASSERT_TRUE(members.dragEnabled() && members.handlers.dragOut);
    std::unique_ptr<QMimeData> data(members.handlers.dragOut(row));
    ASSERT_TRUE(data);

    ListBox& tree = *program.tree().Listbox1;
    auto at = [&](const ElementPtr& e) { return tree.visualItemRect(tree.itemAt(program.tree().rowOf(e))).center(); };
    // Over a row that cannot take the method (the project, its own class) the drop is refused.
    struct Over {
        ElementPtr row;
        bool accepted;
    };
    for (const Over& over : {Over{root, false}, Over{sender, false}, Over{receiver, true}}) {
        QDragEnterEvent enter(at(over.row), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(at(over.row), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
        EXPECT_EQ(move.isAccepted(), over.accepted) << over.row->name();
    }
    const int before = program.window->mainDocument->undoStack().count();
    QDropEvent drop(at(receiver), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &drop);
    settle();
    EXPECT_EQ(greet->parentElement(), receiver);
    EXPECT_EQ(sender->childElementCount(), 0);
    EXPECT_EQ(program.window->mainDocument->undoStack().count(), before + 1);
    program.grab("method_dropped_on_class");
    program.trigger("EditUndo");
    EXPECT_EQ(greet->parentElement(), sender);
    EXPECT_EQ(receiver->childElementCount(), 0);
}

// The member rows of a class browser's category folder, as the list shows them; a
// handler whose member went is marked.
std::vector<std::string> folderRows(ClassBrowser& browser, const char* caption)
{
    std::vector<std::string> shown;
    HierarchicalListBox& members = *browser.ClassListBox;
    bool inFolder = false;
    for (int row = 0; row < members.rowCount(); ++row) {
        if (members.isFolder(row) && members.rowDepth(row) == 0) {
            inFolder = members.cell(row, 0) == caption;
            continue;
        }
        if (!inFolder) continue;
        const ElementPtr handler = members.rowTag(row).as<Element>();
        shown.push_back(members.cell(row, 0).toStdString() +
                        (handler && handler->disconnectedFromDefinition() ? " (disconnected)" : ""));
    }
    return shown;
}

TEST(EditorsFollowTheModel, ASubclassByNameListsAnEventAddedTwoSuperclassesUpAndFollowsItsUndoAndRedo)
{
    // Leaf inherits Mid and Mid inherits Top, each linked by name as the superclass list
    // links them; Leaf's "Event Handlers" folder is kept open.
    Program program([](VornDocCore::Document& doc, const ElementPtr& root) {
        addElement(doc, root, "class", "Top");
        const auto byName = [](const char* name) {
            return Variant(std::make_shared<VornDocCore::superClassAssociation>(Variant(name), "weak"));
        };
        addElement(doc, root, "class", "Mid")->addSuperClass(byName("Top"), false);
        const ElementPtr leaf = addElement(doc, root, "class", "Leaf");
        leaf->addSuperClass(byName("Mid"), false);
        leaf->setAttributeValuePrimitive("un.exp_cb_valuesetter_eventHandler", Variant(true));
    });
    ASSERT_TRUE(program.window);
    const ElementPtr top = program.named("Top");
    const ElementPtr leaf = program.named("Leaf");
    ASSERT_TRUE(top && leaf);
    // The rows of Leaf's "Event Handlers" folder, its tab opened afresh as a user opens
    // the class after the edit; a handler whose event went would be marked.
    auto eventHandlersOfLeaf = [&] {
        program.window->ViewTabView1->closeTabsWhere([&](const Variant& tag) { return tag == Variant(leaf); });
        settle();
        program.clickRow(leaf, true);
        ClassBrowser* browser = program.classTab(leaf);
        if (!browser) return std::vector<std::string>{"no tab"};
        return folderRows(*browser, "Event Handlers");
    };
    using Shown = std::vector<std::string>;
    ASSERT_EQ(eventHandlersOfLeaf(), Shown{});

    // "Event" on Top's add-member bar.
    program.clickRow(top, true);
    ClassBrowser* topBrowser = program.classTab(top);
    ASSERT_TRUE(topBrowser);
    VornAquaButton* event = topBrowser->SmallToolbar1->buttonByCaption("Event");
    ASSERT_TRUE(event);
    event->push();
    settle();
    ASSERT_EQ(top->childElementCount(), 1);
    const std::string added = top->childElement(0)->name();

    EXPECT_EQ(eventHandlersOfLeaf(), Shown{added});
    program.grab("subclass_lists_inherited_event");
    // Undo leaves Leaf as it was before the add: the handler, holding nothing, goes.
    program.trigger("EditUndo");
    EXPECT_EQ(eventHandlersOfLeaf(), Shown{});
    program.trigger("EditRedo");
    EXPECT_EQ(eventHandlersOfLeaf(), Shown{added});
}

TEST(EditorsFollowTheModel, CodeTypedIntoAnInheritedHandlerComesBackWithItWhenTheEventsAddIsUndoneAndRedone)
{
    for (const char* linkKind : {"weak", "element"}) {
        SCOPED_TRACE(linkKind);
        // Leaf inherits Top; Leaf's "Event Handlers" folder is kept open.
        Program program([linkKind](VornDocCore::Document& doc, const ElementPtr& root) {
            const ElementPtr top = addElement(doc, root, "class", "Top");
            const ElementPtr leaf = addElement(doc, root, "class", "Leaf");
            if (std::string(linkKind) == "element") leaf->addSuperClass(Variant(top), false);
            else leaf->addSuperClass(Variant(std::make_shared<VornDocCore::superClassAssociation>(Variant("Top"), linkKind)), false);
            leaf->setAttributeValuePrimitive("un.exp_cb_valuesetter_eventHandler", Variant(true));
        }, {"Vorn Primitive Framework.vornproject"});
        ASSERT_TRUE(program.window);
        const ElementPtr top = program.named("Top");
        const ElementPtr leaf = program.named("Leaf");
        ASSERT_TRUE(top && leaf);
        const auto& undoStack = program.window->mainDocument->undoStack();
        program.clickRow(leaf, true);
        ClassBrowser* leafTab = program.classTab(leaf);
        ASSERT_TRUE(leafTab);

        // "Event" on Top's add-member bar; then code typed into Leaf's handler of it.
        program.clickRow(top, true);
        ClassBrowser* topTab = program.classTab(top);
        ASSERT_TRUE(topTab);
        topTab->SmallToolbar1->buttonByCaption("Event")->push();
        settle();
        ASSERT_EQ(top->childElementCount(), 1);
        const std::string added = top->childElement(0)->name();
        const int afterAdd = undoStack.count();
        program.window->ViewTabView1->selectTabWithTag(Variant(leaf));
        settle();
        ASSERT_EQ(folderRows(*leafTab, "Event Handlers"), std::vector<std::string>{added});
        const ElementPtr handler = leaf->elementByName(added);
        ASSERT_TRUE(handler && leafTab->revealMember(handler));
        settle();
        QPlainTextEdit* code = leafTab->EventMethodEditor1->codeTextArea();
        ASSERT_TRUE(code->isVisibleTo(leafTab));
        code->setFocus();
        QTest::keyClicks(code, "beep");
        settle();
        ASSERT_TRUE(handler->elementByName("code"));
        ASSERT_EQ(handler->elementByName("code")->value()->data().toString(), "beep");
        const int typed = undoStack.count() - afterAdd;
        ASSERT_GT(typed, 0);

        // Undo of the typing, then of the add: Leaf is as it was before.
        for (int i = 0; i < typed; ++i) program.trigger("EditUndo");
        program.trigger("EditUndo");
        EXPECT_EQ(top->childElementCount(), 0);
        EXPECT_EQ(folderRows(*leafTab, "Event Handlers"), std::vector<std::string>{});
        EXPECT_FALSE(leaf->elementByName(added));

        // Redo of both: the same handler, with the code typed into it.
        for (int i = 0; i <= typed; ++i) program.trigger("EditRedo");
        EXPECT_EQ(folderRows(*leafTab, "Event Handlers"), std::vector<std::string>{added});
        EXPECT_EQ(leaf->elementByName(added).get(), handler.get());
        EXPECT_EQ(handler->elementByName("code")->value()->data().toString(), "beep");
        EXPECT_EQ(handler->definition().get(), top->childElement(0).get());
        EXPECT_FALSE(handler->disconnectedFromDefinition());
    }
}

// How a subclass names its superclass, and how far up the chain the member is added.
struct ChainCase {
    const char* link;   // "weak" or "strong" by name, or "element" (a strong link to the class)
    const char* addTo;  // "Mid" (the direct superclass) or "Top" (two up)
    const char* button; // the add-member bar's button
    const char* folder; // the subclass's folder that lists the member's handler
};

void PrintTo(const ChainCase& c, std::ostream* out)
{
    *out << c.link << " link, " << c.button << " added to " << c.addTo;
}

class OpenSubclassTab : public ::testing::TestWithParam<ChainCase> {};

TEST_P(OpenSubclassTab, ListsAMemberAddedUpItsChainAndFollowsItsUndoAndRedo)
{
    const ChainCase c = GetParam();
    // Leaf inherits Mid and Mid inherits Top; Leaf's handler folders are kept open.
    Program program([&c](VornDocCore::Document& doc, const ElementPtr& root) {
        const ElementPtr top = addElement(doc, root, "class", "Top");
        const auto link = [&c](const char* name, const ElementPtr& cls) {
            if (std::string(c.link) == "element") return Variant(cls);
            return Variant(std::make_shared<VornDocCore::superClassAssociation>(Variant(name), c.link));
        };
        const ElementPtr mid = addElement(doc, root, "class", "Mid");
        mid->addSuperClass(link("Top", top), false);
        const ElementPtr leaf = addElement(doc, root, "class", "Leaf");
        leaf->addSuperClass(link("Mid", mid), false);
        leaf->setAttributeValuePrimitive("un.exp_cb_valuesetter_eventHandler", Variant(true));
        leaf->setAttributeValuePrimitive("un.exp_cb_valuesetter_handler", Variant(true));
    });
    ASSERT_TRUE(program.window);
    const ElementPtr leaf = program.named("Leaf");
    const ElementPtr up = program.named(c.addTo);
    ASSERT_TRUE(leaf && up);
    program.clickRow(leaf, true);
    ClassBrowser* leafTab = program.classTab(leaf);
    ASSERT_TRUE(leafTab);
    ASSERT_EQ(folderRows(*leafTab, c.folder), std::vector<std::string>{});

    // What a tab opened afresh on Leaf lists. Asked only after the open tab is read:
    // opening it brings Leaf's inherited members up to date, which the open tab hears.
    const auto afresh = [&] {
        ClassBrowser fresh;
        fresh.openElement(leaf);
        settle();
        return folderRows(fresh, c.folder);
    };

    // The button on the add-member bar of the superclass's own tab; Leaf's tab stays open.
    program.clickRow(up, true);
    ClassBrowser* upTab = program.classTab(up);
    ASSERT_TRUE(upTab);
    VornAquaButton* button = upTab->SmallToolbar1->buttonByCaption(c.button);
    ASSERT_TRUE(button);
    button->push();
    settle();
    ASSERT_EQ(up->childElementCount(), 1);
    const std::string added = up->childElement(0)->name();
    ASSERT_EQ(program.classTab(leaf), leafTab);

    const std::vector<std::string> shownAfterAdd = folderRows(*leafTab, c.folder);
    const std::vector<std::string> freshAfterAdd = afresh();
    ASSERT_EQ(freshAfterAdd.size(), 1u);
    EXPECT_EQ(freshAfterAdd.front().rfind(added, 0), 0u) << freshAfterAdd.front();
    EXPECT_EQ(shownAfterAdd, freshAfterAdd);

    // Undo leaves Leaf as it was before the add, whatever the links; Redo brings the
    // handler back.
    program.trigger("EditUndo");
    const std::vector<std::string> shownAfterUndo = folderRows(*leafTab, c.folder);
    EXPECT_EQ(shownAfterUndo, std::vector<std::string>{});
    EXPECT_EQ(shownAfterUndo, afresh());
    program.trigger("EditRedo");
    const std::vector<std::string> shownAfterRedo = folderRows(*leafTab, c.folder);
    EXPECT_EQ(shownAfterRedo, freshAfterAdd);

    // The member picked in the superclass's tab and renamed in its name field.
    HierarchicalListBox& upList = *upTab->ClassListBox;
    int memberRow = -1;
    for (int row = 0; row < upList.rowCount(); ++row)
        if (upList.rowTag(row) == Variant(up->childElement(0))) memberRow = row;
    ASSERT_GE(memberRow, 0);
    QTest::mouseClick(upList.viewport(), Qt::LeftButton, {}, upList.visualItemRect(upList.itemAt(memberRow)).center());
    settle();
    ValueTextEditor* name = nullptr;
    for (ValueTextEditor* field : upTab->findChildren<ValueTextEditor*>())
        if (field->isVisibleTo(upTab) && field->TextField1->text() == QString::fromStdString(added)) name = field;
    ASSERT_TRUE(name);
    name->TextField1->selectAll();
    QTest::keyClicks(name->TextField1, "renamed");
    QTest::keyClick(name->TextField1, Qt::Key_Return);
    settle();
    ASSERT_EQ(up->childElement(0)->name(), "renamed");
    // The handler follows the rename: one row, under the new name.
    const std::vector<std::string> shownAfterRename = folderRows(*leafTab, c.folder);
    EXPECT_EQ(shownAfterRename, std::vector<std::string>{"renamed"});
    EXPECT_EQ(shownAfterRename, afresh());
    program.trigger("EditUndo");
    EXPECT_EQ(folderRows(*leafTab, c.folder), std::vector<std::string>{added});
    program.trigger("EditRedo");
    const std::vector<std::string> shownAfterRenameRedone = folderRows(*leafTab, c.folder);
    EXPECT_EQ(shownAfterRenameRedone, std::vector<std::string>{"renamed"});
    EXPECT_EQ(shownAfterRenameRedone, afresh());

    // The member deleted as the window's Remove button deletes it: Leaf keeps its handler,
    // marked as following nothing, whatever the links; Undo connects it again.
    ASSERT_TRUE(vorn::askAndRemoveElement(program.window, up->childElement(0)));
    settle();
    ASSERT_EQ(up->childElementCount(), 0);
    EXPECT_EQ(folderRows(*leafTab, c.folder), std::vector<std::string>{"renamed (disconnected)"});
    EXPECT_EQ(folderRows(*leafTab, c.folder), afresh());
    program.trigger("EditUndo");
    EXPECT_EQ(folderRows(*leafTab, c.folder), std::vector<std::string>{"renamed"});
    EXPECT_EQ(folderRows(*leafTab, c.folder), afresh());
    program.window->ViewTabView1->selectTabWithTag(Variant(leaf));
    settle();
    program.grab((std::string("open_subclass_tab_") + c.link + "_" + c.addTo).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    EditorsFollowTheModel, OpenSubclassTab,
    ::testing::Values(ChainCase{"weak", "Mid", "Event", "Event Handlers"},
                      ChainCase{"weak", "Top", "Event", "Event Handlers"},
                      ChainCase{"strong", "Mid", "Event", "Event Handlers"},
                      ChainCase{"strong", "Top", "Value Setter", "Value Setter Handlers"},
                      ChainCase{"element", "Mid", "Value Setter", "Value Setter Handlers"},
                      ChainCase{"element", "Top", "Event", "Event Handlers"}),
    [](const ::testing::TestParamInfo<ChainCase>& info) {
        std::string name = std::string(info.param.link) + "LinkTo" + info.param.addTo + "_" + info.param.button;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    });
} }  // namespace
