/*
 * Checks how the class browser lists an element's members, which page it shows for a picked one,
 * and how it keeps up with changes. Members are put into the project quietly, folders are opened
 * through stored attributes or by expanding rows, and the resulting rows are compared as indented
 * texts. The browser registers itself as an editor of the members it lists, so several tests watch
 * those registrations: they bring in changes and must be gone once a row or the browser is.
 * Expansion is kept in the elements' attributes, outside the undo stack.
 */
#include "ui/classbrowser/class_browser.h"

#include "browser_fixture.h"
#include "document/project_package.h"
#include "tests/foundation/temp_folder.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/designer/class_layout_editor_overlay.h"
#include "ui/designer/class_layout_scroll_view.h"
#include "ui/editors/list_box.h"
#include "ui/views/small_toolbar.h"
#include "ui/views/vorn_aqua_button.h"
#include "ui/members/event_method_editor.h"
#include "ui/members/method_caller_editor.h"
#include "ui/members/object_editor.h"
#include "ui/members/property_editor.h"
#include "ui/members/value_setter_editor.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace classbrowser_test {
namespace { namespace VORN_UNITY_ID {

struct ClassBrowserTest : BrowserFixture {
    ClassBrowser browser;

    // Reading a cell makes the row's text if it has none yet, so this helper loads the listed
    // members and doesn't suit a test of late loading.
    QStringList rows() const
    {
        QStringList texts;
        for (int r = 0; r < browser.ClassListBox->rowCount(); ++r) {
            const int depth = browser.ClassListBox->rowDepth(r);
            // Two spaces for each level: a folder has none, a member two, a member inside a
            // member's row four.
            texts << QString(depth * 2, ' ') + browser.ClassListBox->cell(r, 0);
        }
        return texts;
    }
    // Finds the first listed row with this text, ignoring indentation, or -1. A member in a closed
    // folder has no row and so gives -1 too.
    int rowOf(const QString& text) const
    {
        for (int r = 0; r < browser.ClassListBox->rowCount(); ++r)
            if (browser.ClassListBox->cell(r, 0).trimmed() == text) return r;
        return -1;
    }
};

TEST_F(ClassBrowserTest, OpeningListsTheNineFoldersInOrderWithKeysAndPicturesAndShowsTheDesigner)
{
    // Taken before opening, to show at the end that listing the folders recorded no undo step.
    const std::int32_t before = undoCount();
    browser.openElement(cls);
    EXPECT_EQ(rows(), QStringList({"Classes", "Objects", "Event Definitions", "Event Handlers", "Methods", "Properties",
                                   "Value Setter Definitions", "Value Setter Handlers", "Class Methods"}));
    // The attribute names under which the folders' expansion is stored, in row order. The two
    // event folders have "valuesetter" in theirs; changing a key would lose the states stored
    // under it.
    const char* keys[] = {"un.exp_cb_class_", "un.exp_cb_object_", "un.exp_cb_valuesetter_eventDefinition",
                          "un.exp_cb_valuesetter_eventHandler", "un.exp_cb_method_", "un.exp_cb_property_definition",
                          "un.exp_cb_valuesetter_definition", "un.exp_cb_valuesetter_handler", "un.exp_cb_classmethod_"};
    for (int r = 0; r < 9; ++r) {
        // A folder row is identified by two tags: the key on column 1 and the browsed element on
        // the row.
        EXPECT_EQ(browser.ClassListBox->cellTag(r, 1).toString(), keys[r]);
        EXPECT_EQ(browser.ClassListBox->rowTag(r).as<Element>(), cls);
        EXPECT_TRUE(browser.ClassListBox->isFolder(r));
        EXPECT_FALSE(browser.ClassListBox->itemAt(r)->icon(0).isNull()) << r;
        // Nothing was expanded, and reading the states created no attribute.
        EXPECT_FALSE(cls->attributeHas(keys[r]));
    }
    EXPECT_EQ(browser.currentPage(), 4);
    EXPECT_EQ(browser.selectedElement, cls);
    EXPECT_EQ(undoCount(), before);
}

TEST_F(ClassBrowserTest, StoredExpansionOpensFoldersAndMembersWithNestedRowsInPlace)
{
    auto move = member(cls, "move", "method");
    // The child is found under exactly this spelling. The first parameter has no label and adds a
    // colon, the second adds "to:", so the row reads "move:to:".
    valueChild(move, "paramaters", "x as Integer, to:y as Integer");
    member(cls, "draw", "method");
    auto box = member(cls, "box", "object");
    member(box, "inner", "object");
    member(box, "click", "action");
    member(cls, "other", "object");
    member(cls, "make", "classMethod");
    // Set before opening: the browser reads the states while it builds the list, and an open
    // member inside an open folder brings its own children along.
    cls->setAttributeValuePrimitive("un.exp_cb_method_", Variant(true));
    cls->setAttributeValuePrimitive("un.exp_cb_object_", Variant(true));
    box->setAttributeValuePrimitive("un.exp_cb_", Variant(true));

    browser.openElement(cls);
    EXPECT_EQ(rows(), QStringList({"Classes", "Objects", "  box", "    inner", "    click", "  other", "Event Definitions",
                                   "Event Handlers", "Methods", "  move:to:", "  draw", "Properties",
                                   "Value Setter Definitions", "Value Setter Handlers", "Class Methods"}));
    // A method lists no children, so its row can't be expanded; an object's can.
    EXPECT_FALSE(browser.ClassListBox->isFolder(rowOf("move:to:")));
    EXPECT_TRUE(browser.ClassListBox->isFolder(rowOf("box")));
    // Every listed member tells the browser of its changes.
    EXPECT_TRUE(move->editors().hasObject(&browser));
    // Registration covers the nested row of inner as well as the direct members.
    EXPECT_TRUE(box->childElement(0)->editors().hasObject(&browser));
}

TEST_F(ClassBrowserTest, AMemberIsReadForItsRowTextOnlyWhenTheRowIsFirstDrawnOrRead)
{
    std::vector<ElementPtr> methods;
    for (int i = 0; i < 40; ++i) {
        methods.push_back(member(cls, "move" + std::to_string(i), "method"));
        valueChild(methods.back(), "paramaters", "x as Integer, to:y as Integer");
    }
    cls->setAttributeValuePrimitive("un.exp_cb_method_", Variant(true));
    // The small size leaves part of the 49 rows out of sight, which the check of the last method
    // depends on.
    browser.resize(900, 420);
    browser.openElement(cls);
    // Counting rows doesn't ask for their text, so the check below still finds the methods unread.
    ASSERT_EQ(browser.ClassListBox->rowCount(), 9 + 40);
    // A method's text is its selector, made from its parameters, which are read with its children.
    for (const ElementPtr& m : methods) EXPECT_FALSE(m->elementsLoaded) << m->name();

    // Grabbing the widget paints it, and painting makes the rows in sight ask for their text. The
    // browser needn't be on screen for this.
    EXPECT_FALSE(render(browser, "class_browser_many_methods").isEmpty());
    EXPECT_TRUE(methods.front()->elementsLoaded) << "a row in sight is drawn with its text";
    EXPECT_FALSE(methods.back()->elementsLoaded) << "a row out of sight is not drawn";
    // Row 0 is a folder and row 5 the first method, right below Methods at row 4; both kinds have
    // the same height.
    for (int row : {0, 5}) EXPECT_EQ(browser.ClassListBox->visualItemRect(browser.ClassListBox->itemAt(row)).height(), 22);

    // Folder row 4 plus 40 methods gives row 44, since the methods take rows 5 to 44.
    const int last = 4 + 40;  // the last row under "Methods", the fifth folder
    EXPECT_EQ(browser.ClassListBox->cell(last, 0), "move39:to:");
    EXPECT_EQ(browser.ClassListBox->rowTag(last).as<Element>(), methods.back());
    // A text given to the row replaces the one it made.
    browser.ClassListBox->setCell(last, 0, "other");
    EXPECT_EQ(browser.ClassListBox->cell(last, 0), "other");
}

TEST_F(ClassBrowserTest, FoldersAdmitTheirTypeAndRoleIgnoringCase)
{
    member(cls, "eventDef", "event", "definition");
    member(cls, "eventHandler", "event", "handler");
    // Type and role are written in another case here than in the folders' rules, and the member
    // still has to be admitted.
    member(cls, "vsDef", "ValueSetter", "Definition");
    member(cls, "vsHandler", "valueSetter", "handler");
    member(cls, "propDef", "property", "definition");
    member(cls, "propHandler", "property", "handler");
    member(cls, "make", "classMethod");
    member(cls, "Square", "class");
    for (const auto& f : ClassBrowser::folders) cls->setAttributeValuePrimitive(f.key, Variant(true));
    browser.openElement(cls);
    // With all folders open, propHandler is missing from the list: no folder takes a property with
    // the role handler.
    EXPECT_EQ(rows(), QStringList({"Classes", "  Square", "Objects", "Event Definitions", "  eventDef", "Event Handlers",
                                   "  eventHandler", "Methods", "Properties", "  propDef", "Value Setter Definitions",
                                   "  vsDef", "Value Setter Handlers", "  vsHandler", "Class Methods", "  make"}));
}

TEST_F(ClassBrowserTest, MemberRowsExpandToTheChildrenTheirKindLists)
{
    auto prop = member(cls, "size", "property", "definition");
    // The eight children share a role that fits no folder, so what decides here is their type.
    // Seven appear under the property; the event does not.
    for (const char* type : {"method", "object", "valueSetter", "action", "getter", "setter", "methodCaller", "event"})
        member(prop, std::string("p_") + type, type, "x");
    // A value setter's row lists its method caller but not its argument.
    auto vs = member(cls, "setIt", "valueSetter", "definition");
    member(vs, "arg", "argument", "definition");
    member(vs, "caller", "methodCaller", "definition");
    cls->setAttributeValuePrimitive("un.exp_cb_property_definition", Variant(true));
    cls->setAttributeValuePrimitive("un.exp_cb_valuesetter_definition", Variant(true));
    browser.openElement(cls);

    // The texts are looked up anew for the second call because opening size pushes setIt down by
    // seven rows.
    browser.ClassListBox->setExpanded(rowOf("size"), true);
    browser.ClassListBox->setExpanded(rowOf("setIt"), true);
    EXPECT_EQ(rows().mid(rowOf("size")),
              QStringList({"  size", "    p_method", "    p_object", "    p_valueSetter", "    p_action", "    p_getter",
                           "    p_setter", "    p_methodCaller", "Value Setter Definitions", "  setIt", "    caller",
                           "Value Setter Handlers", "Class Methods"}));
    // A member's expansion is stored on the member itself, under the key with no kind after it.
    EXPECT_TRUE(prop->attributeValue("un.exp_cb_").toBool());
}

TEST_F(ClassBrowserTest, CollapseStoresFalseWithoutUndoAndReleasesTheMembers)
{
    auto draw = member(cls, "draw", "method");
    auto box = member(cls, "box", "object");
    auto inner = member(box, "inner", "object");
    // Stored before Objects is opened, so that opening the folder lists inner at once and
    // registers the browser on it too.
    box->setAttributeValuePrimitive("un.exp_cb_", Variant(true));
    browser.openElement(cls);
    const std::int32_t before = undoCount();
    browser.ClassListBox->setExpanded(rowOf("Methods"), true);
    browser.ClassListBox->setExpanded(rowOf("Objects"), true);
    EXPECT_TRUE(cls->attributeValue("un.exp_cb_method_").toBool());
    EXPECT_TRUE(draw->editors().hasObject(&browser));
    EXPECT_TRUE(inner->editors().hasObject(&browser));

    browser.ClassListBox->setExpanded(rowOf("Objects"), false);
    EXPECT_FALSE(cls->attributeValue("un.exp_cb_object_").toBool());
    // Closing writes false and keeps the attribute, so a folder closed by the user differs from
    // one that was not touched.
    EXPECT_TRUE(cls->attributeHas("un.exp_cb_object_"));
    EXPECT_FALSE(box->editors().hasObject(&browser));
    // Closing the folder releases the members nested deeper as well as its direct ones.
    EXPECT_FALSE(inner->editors().hasObject(&browser));
    // The member's own state stays: reopening the folder shows it expanded again.
    EXPECT_TRUE(box->attributeValue("un.exp_cb_").toBool());
    // Checked before the rename below, which is a change to the document and not to the list's
    // state.
    EXPECT_EQ(undoCount(), before);

    // A notice of a released member no longer reaches the browser.
    box->setName("crate");
    EXPECT_EQ(rowOf("crate"), -1);
    browser.ClassListBox->setExpanded(rowOf("Objects"), true);
    EXPECT_NE(rowOf("inner"), -1);
    // The reopened folder reads its members afresh, so the name given while it was closed appears
    // now.
    EXPECT_NE(rowOf("crate"), -1);
}

TEST_F(ClassBrowserTest, AddingOrRemovingAMemberChangesOnlyItsRowsAndRenamingRewritesOnlyItsRow)
{
    auto draw = member(cls, "draw", "method");
    auto box = member(cls, "box", "object");
    cls->setAttributeValuePrimitive("un.exp_cb_method_", Variant(true));
    cls->setAttributeValuePrimitive("un.exp_cb_object_", Variant(true));
    box->setAttributeValuePrimitive("un.exp_cb_", Variant(true));
    browser.openElement(cls);
    // Keeps the item's address, so that the test can tell later whether the row was left alone or
    // rebuilt with the same text.
    QTreeWidgetItem* drawRow = browser.ClassListBox->itemAt(rowOf("draw"));

    // Each added member lands at its place in the open rows that list its parent's
    // children and admit its kind; an added object opens as its stored expansion says.
    // The other rows stay the same rows.
    auto erase = element("new_1", "erase", "method");
    cls->addChildElement(erase, true);
    auto first = element("new_2", "first", "method");
    // Puts the method at the front of the children; the notice is then sent by hand on the next
    // line, because the browser changes its rows in answer to it.
    cls->addChildElementPrimitiveSorted(first, 0);
    cls->informEditorsOfChange("addedElement", Variant(first), Variant(), Variant());
    auto click = element("new_3", "click", "action");
    box->addChildElement(click, true);
    auto crate = element("new_4", "crate", "object");
    // The state is stored before crate joins the tree, so the row for its method has to come with
    // it in the same change.
    crate->setAttributeValuePrimitive("un.exp_cb_", Variant(true));
    member(crate, "open", "method");
    cls->addChildElement(crate, true);
    EXPECT_EQ(rows(), QStringList({"Classes", "Objects", "  box", "    click", "  crate", "    open", "Event Definitions",
                                   "Event Handlers", "Methods", "  first", "  draw", "  erase", "Properties",
                                   "Value Setter Definitions", "Value Setter Handlers", "Class Methods"}));
    EXPECT_EQ(browser.ClassListBox->itemAt(rowOf("draw")), drawRow);
    EXPECT_EQ(browser.ClassListBox->rowTag(rowOf("erase")).as<Element>(), erase);
    EXPECT_TRUE(browser.ClassListBox->isFolder(rowOf("crate")));
    EXPECT_FALSE(browser.ClassListBox->itemAt(rowOf("erase"))->icon(0).isNull());
    // The browser now hears of the new members' changes.
    erase->setName("wipe");
    EXPECT_NE(rowOf("wipe"), -1);

    draw->setName("paint");
    EXPECT_EQ(rowOf("draw"), -1);
    EXPECT_NE(rowOf("paint"), -1);
    // Renaming the browsed class changes no row.
    cls->setName("Ring");
    // The nine folders and seven members: box, click, crate, open, first, paint and wipe.
    EXPECT_EQ(rows().size(), 16);

    cls->removeChildElement(erase, true);
    // Removing crate takes the row of its nested method along, so three rows go in all, counting
    // wipe's, and thirteen remain.
    cls->removeChildElement(crate, true);
    EXPECT_EQ(rows(), QStringList({"Classes", "Objects", "  box", "    click", "Event Definitions", "Event Handlers",
                                   "Methods", "  first", "  paint", "Properties", "Value Setter Definitions",
                                   "Value Setter Handlers", "Class Methods"}));
    EXPECT_FALSE(erase->editors().hasObject(&browser));
    // A member of a folder that is closed gets no row.
    cls->setAttributeValuePrimitive("un.exp_cb_classmethod_", Variant(false));
    cls->addChildElement(element("new_5", "make", "classMethod"), true);
    EXPECT_EQ(rowOf("make"), -1);
}

TEST_F(ClassBrowserTest, AMemberAddedAboveTheSelectedRowLeavesTheSelectedMemberSelected)
{
    member(cls, "alpha", "method");
    auto b = member(cls, "beta", "method");
    cls->setAttributeValuePrimitive("un.exp_cb_method_", Variant(true));
    browser.openElement(cls);
    // Picking the row makes beta the selected element and opens its page, the state that the
    // insertion must leave untouched.
    browser.ClassListBox->setListIndex(rowOf("beta"));
    ASSERT_EQ(browser.selectedElement, b);
    EXPECT_EQ(browser.currentPage(), 1);

    // Drops the selection reported by the pick above, so that whatever is recorded from here on
    // comes from the insertion.
    doc->selections.clear();
    auto first = element("new_2", "first", "method");
    cls->addChildElementPrimitiveSorted(first, 0);
    cls->informEditorsOfChange("addedElement", Variant(first), Variant(), Variant());
    // Beta moves from row 6 to row 7. The selection has to follow the member and not the row
    // number, or alpha would be selected.
    EXPECT_EQ(browser.ClassListBox->listIndex(), rowOf("beta"));
    // Moving the selection along with its row is no pick by the user, so the document isn't told
    // of a selection.
    EXPECT_TRUE(doc->selections.empty());
    EXPECT_EQ(browser.selectedElement, b);
    EXPECT_EQ(browser.currentPage(), 1);
}

TEST_F(ClassBrowserTest, SelectingAFolderShowsTheDesignerAndClearingLeavesTheDocumentAlone)
{
    member(cls, "draw", "method");
    browser.openElement(cls);
    browser.ClassListBox->setListIndex(rowOf("Methods"));
    ASSERT_EQ(doc->selections.size(), 1u);
    // A folder row stands for the browsed class, so picking it reports the class.
    EXPECT_EQ(doc->selections[0].element, cls);
    EXPECT_EQ(browser.currentPage(), 4);
    browser.ClassListBox->setListIndex(-1);
    // Clearing the list's selection reports nothing, and both the selected element and the page
    // stay as they were.
    EXPECT_EQ(doc->selections.size(), 1u);
    EXPECT_EQ(browser.selectedElement, cls);
    EXPECT_EQ(browser.currentPage(), 4);
}

TEST_F(ClassBrowserTest, ActivationShowsThePageOfTheMembersKind)
{
    struct Case {
        const char* type;
        const char* role;
        int page;
    };
    // A page of -1 marks a kind that has no page: the page shown before stays. Action is written
    // with a capital to check that the case of the type is ignored.
    const Case cases[] = {
        {"method", "", 1},          {"classMethod", "", 1},       {"Action", "", 1},
        {"event", "definition", 1}, {"event", "handler", 1},      {"property", "definition", 2},
        {"valueSetter", "definition", 3}, {"object", "", 5},      {"methodCaller", "definition", 6},
        {"property", "handler", -1}, {"valueSetter", "handler", -1}, {"getter", "", -1},
        {"class", "", -1},
    };
    browser.openElement(cls);
    for (const Case& c : cases) {
        auto m = member(cls, std::string("m_") + c.type + c.role, c.type, c.role);
        // Returns to the layout before each case, so that a kind with no page is seen to leave
        // page 4 and not the page of the case before.
        browser.activateElement(cls, -1);
        ASSERT_EQ(browser.currentPage(), 4);
        browser.activateElement(m, -1);
        EXPECT_EQ(browser.currentPage(), c.page < 0 ? 4 : c.page) << c.type << " " << c.role;
        // The member becomes the selected element even when its kind has no page. Its folder is
        // closed here, so this doesn't depend on a listed row.
        EXPECT_EQ(browser.selectedElement, m);
    }
}

TEST_F(ClassBrowserTest, AMemberPageIsMadeWhenAMemberOfItsKindIsFirstShownToFitTheBrowsersSize)
{
    // The browser, designed 891 by 392, made 100 wider and 60 taller after opening: a page
    // made then is placed as one made before and moved by its edge locks.
    struct Case {
        ElementPtr element;
        int page;
        QRect bounds;
    };
    const Case cases[] = {
        {member(cls, "draw", "method"), 1, QRect(0, 0, 739, 430)},
        {member(cls, "size", "property", "definition"), 2, QRect(0, 1, 639, 370)},
        {member(cls, "setTitle", "valueSetter", "definition"), 3, QRect(1, 0, 737, 430)},
        {member(cls, "box", "object"), 5, QRect(0, 0, 738, 326)},
        {member(cls, "caller", "methodCaller", "definition"), 6, QRect(0, 0, 639, 371)},
    };
    browser.openElement(cls);
    // The member pages don't exist until they are needed. The casts to the common base let
    // pointers of five types stand in one list.
    for (NodeValueEditor* made : {static_cast<NodeValueEditor*>(browser.EventMethodEditor1),
                                  static_cast<NodeValueEditor*>(browser.PropertyEditor1),
                                  static_cast<NodeValueEditor*>(browser.ValueSetterEditor1),
                                  static_cast<NodeValueEditor*>(browser.ObjectEditor1),
                                  static_cast<NodeValueEditor*>(browser.MethodCallerEditor1)})
        EXPECT_EQ(made, nullptr);
    browser.show();
    browser.resize(991, 452);
    // Lets the pending resize and layout events run, so that the pages are made in a browser that
    // already has its new size.
    QCoreApplication::processEvents();
    for (const Case& c : cases) {
        browser.activateElement(c.element, -1);
        ASSERT_EQ(browser.currentPage(), c.page);
        NodeValueEditor* editor = browser.pageEditor();
        ASSERT_NE(editor, nullptr) << c.page;
        // The geometry of a page just made is settled by events too, so they run before it is
        // compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(editor->geometry(), c.bounds) << c.page;
        EXPECT_TRUE(editor->isVisible()) << c.page;
        EXPECT_EQ(editor->representedNode, c.element) << c.page;
        browser.activateElement(cls, -1);
        browser.activateElement(c.element, -1);
        // Going to the class and back must show the same editor again, so a page is made once and
        // then kept.
        EXPECT_EQ(browser.pageEditor(), editor) << c.page;
    }
}

TEST_F(ClassBrowserTest, ValueChangedOfTheOpenedElementReopensIt)
{
    auto draw = member(cls, "draw", "method");
    browser.openElement(cls);
    browser.activateElement(draw, -1);
    ASSERT_EQ(browser.currentPage(), 1);
    cls->value()->data();
    // A new value on the opened element makes the browser open it again, which drops the method's
    // page and returns to the layout with the class selected.
    cls->value()->setData(Variant("x"));
    EXPECT_EQ(browser.currentPage(), 4);
    EXPECT_EQ(browser.selectedElement, cls);
}

TEST_F(ClassBrowserTest, ASecondaryNodeOpensItsPageAndHighlightsItsRow)
{
    auto draw = member(cls, "draw", "method");
    valueChild(draw, "code", "line 1\nline 2\nline 3\n");
    browser.openElement(cls);
    browser.openNodeAsSecondary(draw, 2);
    EXPECT_EQ(browser.currentPage(), 1);
    EXPECT_EQ(browser.selectedElement, draw);
    EXPECT_EQ(browser.EventMethodEditor1->representedNode, draw);
    // The Methods folder wasn't opened by the test, so the browser has to bring the member's row
    // into the list before it can select it.
    ASSERT_GE(browser.ClassListBox->listIndex(), 0);
    EXPECT_EQ(browser.ClassListBox->rowTag(browser.ClassListBox->listIndex()).as<VornDocCore::Element>(), draw);
    // A secondary node changes the page and the row, but the browser remains opened on the class.
    EXPECT_EQ(browser.representedNode, cls);
    // The opened element itself brings the designer forward; a non-element does nothing.
    browser.openNodeAsSecondary(cls, -1);
    EXPECT_EQ(browser.currentPage(), 4);
    // An attribute is a node but no element, so the call has to leave the page as the previous one
    // set it.
    browser.openNodeAsSecondary(cls->attributeByName("name"), -1);
    EXPECT_EQ(browser.currentPage(), 4);
}

TEST_F(ClassBrowserTest, FolderAndProjectOpenAsAClassDoes)
{
    auto folder = member(root, "Shapes", "folder");
    member(folder, "Square", "class");
    folder->setAttributeValuePrimitive("un.exp_cb_class_", Variant(true));
    browser.openElement(folder);
    EXPECT_EQ(rows().mid(0, 2), QStringList({"Classes", "  Square"}));
    EXPECT_EQ(browser.currentPage(), 4);
    // A second browser shows the project, so its rows don't depend on what the first one has open.
    ClassBrowser projectBrowser;
    root->setAttributeValuePrimitive("un.exp_cb_class_", Variant(true));
    projectBrowser.openElement(root);
    // Row 0 is the Classes folder, and row 1 is NSObject because the fixture adds it to the
    // project first.
    EXPECT_EQ(projectBrowser.ClassListBox->cell(1, 0), "NSObject");
}

TEST_F(ClassBrowserTest, ExpansionSurvivesSavingAndReadingTheProjectBack)
{
    auto box = member(cls, "box", "object");
    member(box, "inner", "object");
    member(cls, "draw", "method");
    browser.openElement(cls);
    browser.ClassListBox->setExpanded(rowOf("Methods"), true);
    browser.ClassListBox->setExpanded(rowOf("Objects"), true);
    // The order matters: box has a row to expand only while Objects is open. Objects is closed
    // last, which leaves box stored as open inside a closed folder.
    browser.ClassListBox->setExpanded(rowOf("box"), true);
    browser.ClassListBox->setExpanded(rowOf("Objects"), false);

    vorn_test::TempFolder scratch;
    doc->file = scratch.path / "Shapes.vornproject";
    std::filesystem::create_directories(doc->file);
    ASSERT_TRUE(VornDocCore::saveProject(*doc));
    // A separate document makes sure that the states come from the saved project and not from the
    // elements still in memory.
    auto reread = std::make_shared<RecordingDocument>();
    ASSERT_TRUE(VornDocCore::loadProject(*reread, doc->file));
    ElementPtr circle = reread->root()->elementByName("Circle");
    ASSERT_TRUE(circle);
    ClassBrowser second;
    second.openElement(circle);
    QStringList texts;
    // Builds the same indented texts as rows(), which reads the fixture's own browser and can't
    // serve this one.
    for (int r = 0; r < second.ClassListBox->rowCount(); ++r)
        texts << QString(second.ClassListBox->rowDepth(r) * 2, ' ') + second.ClassListBox->cell(r, 0);
    EXPECT_EQ(texts.mid(0, 6), QStringList({"Classes", "Objects", "Event Definitions", "Event Handlers", "Methods",
                                            "  draw"}));
    // The member keeps its own state inside the collapsed folder.
    second.ClassListBox->setExpanded(1, true);
    // Opening Objects at row 1 puts box at row 2 and inner at row 3, so box came back expanded.
    EXPECT_EQ(second.ClassListBox->cell(3, 0), "inner");
}

TEST_F(ClassBrowserTest, ClosingTheBrowserLeavesNoRegistration)
{
    auto box = member(cls, "box", "object");
    cls->setAttributeValuePrimitive("un.exp_cb_object_", Variant(true));
    {
        // Made on the heap so that the test decides when it goes, while the elements it registered
        // on live on.
        auto* b = new ClassBrowser;
        b->openElement(cls);
        EXPECT_TRUE(box->editors().hasObject(b));
        // Move the listed member elsewhere: the browser is still registered on it.
        auto other = member(root, "Other", "class");
        cls->removeChildElementForRelocation(box);
        other->addChildElementPrimitive(box);
        // Box now belongs to Other, so going through the children of cls would miss it. The
        // browser has to release the members it registered on, wherever they are by then.
        delete b;
    }
    // A notice after the browser is gone reaches nobody (ASan would tell otherwise).
    box->setName("crate");
    EXPECT_EQ(box->editors().count(), 0);
}

TEST_F(ClassBrowserTest, TheDesignerShowsTheClassAndItsPickedViewBecomesTheSelectedElement)
{
    auto box = member(cls, "box", "object");
    box->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant("NSView"), "weak")), false);
    browser.openElement(cls);
    ASSERT_TRUE(browser.ClassLayoutScrollViewCC1->theClassLayout);
    EXPECT_EQ(browser.ClassLayoutScrollViewCC1->theClassLayout->representedNode, cls);
    // Opening may report selections of its own; clearing leaves the designer's pick as the one
    // entry counted below.
    doc->selections.clear();
    browser.ClassLayoutScrollViewCC1->invoke_elementSelected(box);
    ASSERT_EQ(doc->selections.size(), 1u);
    EXPECT_EQ(doc->selections[0].element, box);
    EXPECT_FALSE(doc->selections[0].open);
    EXPECT_EQ(browser.selectedElement, box);
    // An object picked in the designer keeps the layout in front, whereas activating the same
    // object opens its page 5. The pick is also reported with open set to false.
    EXPECT_EQ(browser.currentPage(), 4);
    EXPECT_TRUE(browser.SmallToolbar1->buttonByIdentifier(Variant("addSubNSView"))->Visible());
}

TEST_F(ClassBrowserTest, ABuildErrorAtLineTwelveOpensTheMethodWithThatLineSelected)
{
    auto draw = member(cls, "draw", "method");
    std::string code;
    // Each line holds its own number, so the selected text tells which line was chosen.
    for (int i = 1; i <= 14; ++i) code += "dim v" + std::to_string(i) + " as Integer\n";
    valueChild(draw, "code", code);
    browser.openElement(cls);
    browser.openNodeAsSecondary(draw, 12);
    EXPECT_EQ(browser.currentPage(), 1);
    EXPECT_EQ(browser.EventMethodEditor1->codeTextArea()->textCursor().selectedText(), "dim v12 as Integer");
}

TEST_F(ClassBrowserTest, EveryPageRendersInTheBrowser)
{
    auto draw = member(cls, "draw", "method");
    valueChild(draw, "paramaters", "x as Integer, to:y as Integer");
    valueChild(draw, "returnType", "Integer");
    valueChild(draw, "code", "dim total as Integer\ntotal = x + y\nreturn total\n");
    auto size = member(cls, "size", "property", "definition");
    valueChild(size, "dataType", "Integer");
    valueChild(size, "value", "10");
    auto setter = member(cls, "setTitle", "valueSetter", "definition");
    valueChild(setter, "", "\"Hello\"", "argument");
    auto box = member(cls, "box", "object");
    box->setAttributeValuePrimitive("setterScheme", Variant("Setter Method"));
    box->setAttributeValuePrimitive("assignment", Variant("addSubview"));
    auto caller = member(box, "caller", "methodCaller", "definition");
    valueChild(caller, "width", "10", "argument");
    // Opens every folder, and box as well, so that the pictures show the list with its members and
    // the caller nested inside box.
    for (const auto& f : ClassBrowser::folders) cls->setAttributeValuePrimitive(f.key, Variant(true));
    box->setAttributeValuePrimitive("un.exp_cb_", Variant(true));
    browser.resize(900, 420);
    browser.openElement(cls);
    struct Case {
        ElementPtr element;
        int page;
        const char* name;
    };
    const Case cases[] = {{cls, 4, "class_browser_designer"},   {draw, 1, "class_browser_method"},
                          {size, 2, "class_browser_property"},  {setter, 3, "class_browser_value_setter"},
                          {box, 5, "class_browser_object"},     {caller, 6, "class_browser_method_caller"}};
    for (const Case& c : cases) {
        browser.activateElement(c.element, -1);
        EXPECT_EQ(browser.currentPage(), c.page);
        const QImage picture = browser.grab().toImage();
        // The picture's size is in device pixels, so this holds at a pixel ratio of 1. It also
        // shows that no page forces the browser to grow beyond the size it was given.
        EXPECT_EQ(picture.size(), QSize(900, 420));
        EXPECT_FALSE(render(browser, c.name).isEmpty());
    }
}

} }  // namespace
}  // namespace classbrowser_test
