/*
 * Drives the class browser's bar of add buttons against a small in-memory project and checks what
 * a press leaves behind. A test picks the element the bar works on, presses a button by its
 * caption, and compares a text dump of the new child with the expected subtree. It then reads the
 * state the press touches: the undo stack, the selected row, the current page and the keyboard
 * focus. After a press the bar stays on the parent while row and page move to the new member, so
 * the two are checked separately.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "browser_fixture.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/editors/list_box.h"
#include "ui/views/small_toolbar.h"
#include "ui/views/vorn_aqua_button.h"

namespace classbrowser_test {
namespace { namespace VORN_UNITY_ID {

// The browser is a member of the derived fixture, so it is destroyed before the base's document
// and elements, which it registers itself on.
struct AddMemberBarTest : BrowserFixture {
    ClassBrowser browser;

    // The captions of the visible buttons, left to right, after checking that they start
    // at x 15 and follow each other without gaps.
    QStringList visibleButtons()
    {
        // The order is that of childs; it is left to right only because the placement checks hold.
        // Those checks are non-fatal, so the captions come back even when a button stands in the
        // wrong place.
        QStringList captions;
        int x = 15;
        for (const QPointer<View>& p : browser.SmallToolbar1->childs) {
            auto* b = qobject_cast<VornAquaButton*>(p.data());
            // The cast yields null both for a child that is no button and for a QPointer whose
            // widget is gone, so one test skips both. A hidden button takes no room, so x does not
            // advance for it.
            if (!b || !b->Visible()) continue;
            EXPECT_EQ(b->Left(), x) << b->Caption.toStdString();
            EXPECT_EQ(b->Top(), 2);
            x = b->Left() + b->Width();
            captions << b->Caption;
        }
        return captions;
    }
    // The captions of the visible buttons that take a click, left to right.
    QStringList enabledButtons()
    {
        // Positions are not checked here; the captions come in the order of childs.
        QStringList captions;
        for (const QPointer<View>& p : browser.SmallToolbar1->childs)
            if (auto* b = qobject_cast<VornAquaButton*>(p.data()); b && b->Visible() && b->isEnabled())
                captions << b->Caption;
        return captions;
    }
    // Each visible button's caption and left edge.
    std::vector<std::pair<QString, int>> places()
    {
        std::vector<std::pair<QString, int>> at;
        for (const QPointer<View>& p : browser.SmallToolbar1->childs)
            if (auto* b = qobject_cast<VornAquaButton*>(p.data()); b && b->Visible()) at.emplace_back(b->Caption, b->Left());
        return at;
    }

    // Presses through push() instead of a mouse event, so it also reaches a button that the bar
    // shows disabled. A missing caption ends this helper alone; the calling test runs on.
    void click(const char* caption)
    {
        VornAquaButton* b = browser.SmallToolbar1->buttonByCaption(caption);
        ASSERT_NE(b, nullptr) << caption;
        b->push();
    }

    // Needs a parent with at least one child, since the index is the count less one. The recipes
    // append, so right after a press this is the new member.
    ElementPtr lastChild(const ElementPtr& parent) { return parent->childElement(parent->childElementCount() - 1); }

    ElementPtr selectedRowElement() const
    {
        // Folder rows carry the browsed element as their tag, so a result equal to that element
        // can mean a folder is selected and not a member.
        return browser.ClassListBox->rowTag(browser.ClassListBox->listIndex()).as<Element>();
    }

    // On screen in an active window, so that the keyboard focus can be followed.
    void showActive()
    {
        browser.show();
        browser.activateWindow();
        // Activation arrives asynchronously from the window system, and
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus can't be read before this wait ends.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
    }
};

TEST_F(AddMemberBarTest, TheBarShowsAllThirteenButtonsUntilFittedAndIsDisabledWithoutASelection)
{
    // Read before anything is opened: the buttons stand as they were built, with the four view and
    // window buttons side by side instead of sharing one place.
    EXPECT_EQ(visibleButtons(), QStringList({"Property", "Method", "Class Method", "Event", "Value Setter",
                                             "Method Caller", "Object Instance", "Action", "Sub NSView",
                                             "Content NSView", "Sub UIView", "Sub NSMenu", "Sub NSMenuItem"}));
    // Opened on a node that is no element, the browser has no selected element.
    browser.openNode(cls->attributeByName("name"), -1);
    EXPECT_FALSE(browser.SmallToolbar1->isEnabled());
    // The browser is not shown in this test, so isVisible() would be false for every child;
    // isVisibleTo() asks whether the note would show if the browser did.
    EXPECT_FALSE(browser.SmallToolbarNote->isVisibleTo(&browser));
    browser.openElement(cls);
    EXPECT_TRUE(browser.SmallToolbar1->isEnabled());
    EXPECT_EQ(enabledButtons().size(), 6);
}

TEST_F(AddMemberBarTest, TheBarShowsWhatFitsTheSelectedElement)
{
    auto windowClass = classNamed("MainWindow", "NSWindow");
    auto customView = classNamed("CustomView", "NSView");
    // FancyView reaches NSView in two steps, through CustomView, so the bar has to follow the
    // chain of superclasses and not just the direct one. TouchWindow does the same through
    // UIWindow to UIView.
    auto viewSubclass = classNamed("FancyView", "CustomView");
    auto touchView = classNamed("TouchView", "UIView");
    auto touchWindow = classNamed("TouchWindow", "UIWindow");
    // These are objects inside the class, not classes. Their weak link names the Cocoa class, and
    // the bar treats them differently from a class with the same superclass.
    auto viewObject = member(cls, "box", "object");
    viewObject->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant("NSView"), "weak")), false);
    auto windowObject = member(cls, "win", "object");
    windowObject->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant("NSWindow"), "weak")), false);

    const QStringList six = {"Property", "Method", "Class Method", "Event", "Value Setter", "Object Instance"};
    // The buttons stand in these places whatever is picked; the last place is the view
    // buttons', showing the one that fits (Sub NSView, disabled, when none does).
    const QStringList fixedPlaces = {"Property",      "Method",          "Class Method", "Event", "Value Setter",
                                     "Method Caller", "Object Instance", "Action"};
    struct Case {
        ElementPtr element;
        QStringList shown;  // enabled, left to right
        // Compared only when some button is enabled; the cases with an empty list leave it blank.
        const char* viewPlace;
    };
    // The same superclass gives different results by kind: a class based on NSWindow is offered
    // Content NSView, while an object based on NSWindow gets four buttons and a disabled Sub
    // NSView in the last place. The role counts too: a property definition enables two buttons, a
    // property handler none.
    const Case cases[] = {
        {cls, six, "Sub NSView"},
        {root, six, "Sub NSView"},
        {windowClass, six + QStringList{"Content NSView"}, "Content NSView"},
        {customView, six + QStringList{"Sub NSView"}, "Sub NSView"},
        {viewSubclass, six + QStringList{"Sub NSView"}, "Sub NSView"},
        {touchView, six + QStringList{"Sub UIView"}, "Sub UIView"},
        {touchWindow, six + QStringList{"Sub UIView"}, "Sub UIView"},
        {viewObject, {"Method", "Value Setter", "Object Instance", "Action", "Sub NSView"}, "Sub NSView"},
        {windowObject, {"Method", "Value Setter", "Object Instance", "Action"}, "Sub NSView"},
        {member(cls, "size", "property", "definition"), {"Value Setter", "Object Instance"}, "Sub NSView"},
        {member(cls, "setIt", "valueSetter", "definition"), {"Method Caller"}, "Sub NSView"},
        {member(cls, "caller", "methodCaller", "definition"), {"Method Caller"}, "Sub NSView"},
        {member(cls, "draw", "method"), {}, ""},
        {member(cls, "handler", "property", "handler"), {}, ""},
        {member(root, "Shapes", "folder"), {}, ""},
    };
    browser.openElement(cls);
    // The size is set once before the loop, so the left edges compared between the cases come from
    // one width.
    browser.resize(900, 420);
    std::vector<std::pair<QString, int>> firstPlaces;
    for (const Case& c : cases) {
        browser.activateElement(c.element, -1);
        EXPECT_EQ(enabledButtons(), c.shown) << c.element->name();
        // Visible and enabled differ here. For the value setter only Method Caller is enabled, yet
        // nine buttons are visible: the eight fixed ones and the one in the view place.
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(visibleButtons(), fixedPlaces + QStringList{c.viewPlace}) << c.element->name();
            // Every button but the view buttons' stands where it stood for the first pick.
            std::vector<std::pair<QString, int>> now = places();
            // The last entry is the view button, whose caption changes from case to case, for
            // example from Sub NSView to Content NSView, so it would break the comparison.
            now.pop_back();
            // The first case, cls, sets the reference that the later picks are held to.
            if (firstPlaces.empty()) firstPlaces = now;
            EXPECT_EQ(now, firstPlaces) << c.element->name();
            if (c.element == viewObject) render(browser, "add_member_bar_for_an_object");
        } else {
            EXPECT_TRUE(visibleButtons().isEmpty()) << c.element->name();
        }
        // With nothing to offer the bar hides its buttons but stays enabled. It is disabled only
        // when no element is selected, as in the test before.
        EXPECT_TRUE(browser.SmallToolbar1->isEnabled());
        // A bar with no button for the element says why, rather than going blank.
        EXPECT_EQ(browser.SmallToolbarNote->isVisibleTo(&browser), c.shown.isEmpty()) << c.element->name();
    }
    // The loop ended on the folder, which has no buttons, so this picture shows the note.
    render(browser, "add_member_bar_with_nothing_to_add");
    browser.activateElement(cls, -1);
    EXPECT_FALSE(browser.SmallToolbarNote->isVisibleTo(&browser));
}

TEST_F(AddMemberBarTest, SingleElementRecipesBuildTheirSubtreeAsOneAdditionLast)
{
    struct Case {
        const char* caption;
        std::string expected;
    };
    // The members pile up in one class during the run, yet each name ends in 1 because the base
    // names differ. The Action case presses a button that is disabled for a class and takes the
    // parent's name as its prefix, giving Circle_myAction1.
    const Case cases[] = {
        {"Property", "property|definition|property1 isGroup=False\n"},
        {"Value Setter",
         "valueSetter|definition|setValue1 setterScheme=Setter Method\n  argument|definition| value=0\n"},
        {"Event", "event|definition|event1\n"},
        {"Method", "method||method1\n"},
        {"Class Method", "classMethod||classMethod1\n"},
        {"Action", "action||Circle_myAction1\n"},
    };
    browser.openElement(cls);
    for (const Case& c : cases) {
        const std::int32_t before = cls->childElementCount();
        click(c.caption);
        // Fatal, because without a new child lastChild would return an older one and the dump
        // below would compare the wrong member.
        ASSERT_EQ(cls->childElementCount(), before + 1) << c.caption;
        EXPECT_EQ(dump(lastChild(cls)), c.expected) << c.caption;
        EXPECT_EQ(topUndoAction(), "add");
    }
}

// Checks the recipes that build several elements at once. The dump shows the nesting by
// indentation: object, then its value setters, then the argument of each.
TEST_F(AddMemberBarTest, ViewRecipesBuildTheObjectWithItsValueSetters)
{
    // A window whose content area is 600 by 600, so the designer, which keeps the content
    // view at the window's content size, leaves the recipe's size as it is.
    auto windowClass = classNamed("MainWindow", "NSWindow");
    // The frame is 623 high for a content area of 600: the 23 above it belong to the window and
    // not to its content.
    auto frame = member(windowClass, "setFrame", "valueSetter", "definition");
    valueChild(frame, "", "NSMakeRect(0,0,600,623)", "argument");
    browser.openElement(windowClass);
    click("Content NSView");
    EXPECT_EQ(dump(lastChild(windowClass)),
              "object||myContentView isGroup=False instance=True assignment=setContentView setterScheme=Setter Method "
              "super=NSView/weak\n"
              "  valueSetter|definition|setContentSize isGroup=False setterScheme=Setter Method applyValue=True\n"
              "    argument|definition| value=NSMakeSize(600,600)\n");
    EXPECT_EQ(topUndoAction(), "add");
    click("Content NSView");
    // The window is still the bar's element after the first press, so the second view becomes its
    // sibling. This recipe's first name has no number, so the next one ends in 1.
    EXPECT_EQ(lastChild(windowClass)->name(), "myContentView1");

    auto box = member(cls, "box", "object");
    box->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant("NSView"), "weak")), false);
    browser.openElement(cls);
    // Opening shows the class and its layout; activating box then moves the bar to the object
    // while the browser stays opened on cls.
    browser.activateElement(box, -1);
    click("Sub NSView");
    EXPECT_EQ(dump(lastChild(box)),
              "object||subView1 isGroup=False instance=True assignment=addSubview setterScheme=Setter Method "
              "super=NSView/weak\n"
              "  valueSetter|definition|setFrame isGroup=False setterScheme=Setter Method applyValue=True\n"
              "    argument|definition| value=NSMakeRect(0,0,100,100)\n"
              "  valueSetter|definition|setAutoresizesSubviews isGroup=False setterScheme=Setter Method applyValue=True\n"
              "    argument|definition| value=true\n"
              "  valueSetter|definition|setFocusRingType isGroup=False setterScheme=Setter Method applyValue=True\n"
              "    argument|definition| value=NSFocusRingTypeDefault\n"
              "  valueSetter|definition|setAutoresizingMask isGroup=False setterScheme=Setter Method applyValue=True\n"
              "    argument|definition| value=12\n");
    EXPECT_EQ(topUndoAction(), "add");
    // The step's subject is the view itself and not one of its value setters, so the single step
    // stands for the whole subtree.
    EXPECT_EQ(doc->undoStack().lastItem().as<UndoRedo>()->Subject.as<Element>(), lastChild(box));

    // The bar still works on box, so the new object lands beside subView1 and not inside it. The
    // dump prints assignment and setterScheme with nothing after the sign because they are set to
    // empty texts; an unset attribute would be left out.
    click("Object Instance");
    EXPECT_EQ(dump(lastChild(box)),
              "object||myObject1 isGroup=False instance=True assignment= setterScheme= super=NSObject/weak\n");
}

TEST_F(AddMemberBarTest, TouchViewsAndMethodCallersHaveRecipesToo)
{
    auto touchView = classNamed("TouchView", "UIView");
    browser.openElement(touchView);
    click("Sub UIView");
    // Compared with the NSView recipe, the frame is written with CGRectMake, there is no
    // setFocusRingType and the autoresizing mask differs.
    EXPECT_EQ(dump(lastChild(touchView)),
              "object||subView1 isGroup=False instance=True assignment=addSubview setterScheme=Setter Method "
              "super=UIView/weak\n"
              "  valueSetter|definition|setFrame isGroup=False setterScheme=Setter Method applyValue=True\n"
              "    argument|definition| value=CGRectMake(0,0,100,100)\n"
              "  valueSetter|definition|setAutoresizesSubviews isGroup=False setterScheme=Setter Method applyValue=True\n"
              "    argument|definition| value=true\n"
              "  valueSetter|definition|setAutoresizingMask isGroup=False setterScheme=Setter Method applyValue=True\n"
              "    argument|definition| value=36\n");

    auto vs = member(cls, "setIt", "valueSetter", "definition");
    browser.openElement(cls);
    browser.activateElement(vs, -1);
    click("Method Caller");
    // A method caller's scheme is "Method", where the value setters above have "Setter Method".
    EXPECT_EQ(dump(lastChild(vs)), "methodCaller|definition|methodCaller1 setterScheme=Method\n");
    EXPECT_EQ(topUndoAction(), "add");
    browser.activateElement(lastChild(vs), -1);
    EXPECT_EQ(browser.currentPage(), 6);
}

TEST_F(AddMemberBarTest, NewMembersGetUnusedNamesInTheModule)
{
    browser.openElement(cls);
    click("Property");
    click("Property");
    click("Property");
    EXPECT_EQ(cls->childElement(0)->name(), "property1");
    EXPECT_EQ(cls->childElement(1)->name(), "property2");
    EXPECT_EQ(cls->childElement(2)->name(), "property3");

    auto other = classNamed("Other", "NSObject");
    // The existing name differs from the recipe's method1 in case alone and still counts as taken,
    // so the new method becomes method2.
    member(other, "Method1", "method");
    browser.openElement(other);
    click("Method");
    EXPECT_EQ(lastChild(other)->name(), "method2");

    auto button = member(cls, "button1", "object");
    browser.openElement(cls);
    browser.activateElement(button, -1);
    click("Action");
    // An action's name starts with its parent's name, here button1.
    EXPECT_EQ(lastChild(button)->name(), "button1_myAction1");
}

TEST_F(AddMemberBarTest, EachCreationIsOneUndoStepThatUndoAndRedoTakeWhole)
{
    auto viewClass = classNamed("Panel", "NSView");
    // A window whose content area is the new content view's size, so the designer has
    // nothing to write back.
    auto windowClass = classNamed("MainWindow", "NSWindow");
    valueChild(member(windowClass, "setFrame", "valueSetter", "definition"), "", "NSMakeRect(0,0,600,623)", "argument");
    struct Case {
        ElementPtr parent;
        const char* caption;
    };
    const Case cases[] = {{cls, "Property"},           {cls, "Value Setter"},        {cls, "Method"},
                          {cls, "Object Instance"},    {viewClass, "Sub NSView"},    {windowClass, "Content NSView"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        browser.openElement(c.parent);
        // Counted after opening, so that the difference measured below is due to the press alone.
        const std::int32_t steps = undoCount();
        const std::string before = dump(c.parent);
        click(c.caption);
        const std::string made = dump(c.parent);
        // Fatal, because a press that changed nothing would let the Undo and Redo comparisons
        // below pass without proving anything.
        ASSERT_NE(made, before);
        EXPECT_EQ(undoCount(), steps + 1);
        EXPECT_EQ(topUndoAction(), "add");
        doc->invoke_Undo();
        EXPECT_EQ(dump(c.parent), before);
        // Redo leaves the member in place, so the next case on the same class starts with it
        // already there.
        doc->invoke_Redo();
        EXPECT_EQ(dump(c.parent), made);
    }
    // Recording has to be on after the last creation; if it stayed off, later edits would leave no
    // undo step.
    EXPECT_TRUE(doc->recordUndoRedo);
}

TEST_F(AddMemberBarTest, LeavingTheNewMembersNameFieldUnchangedAddsNoStep)
{
    browser.openElement(cls);
    showActive();
    const std::string before = dump(cls);
    const std::int32_t steps = undoCount();
    click("Method");
    // The press itself moves the focus to the new member's name field; the test doesn't click into
    // it.
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr);
    // Taking the focus away makes the field finish its editing, the moment at which an unchanged
    // name could wrongly be recorded as a rename. One Undo then has to be enough to reach the
    // state before the press.
    browser.ClassListBox->setFocus();
    ASSERT_NE(QApplication::focusWidget(), field);
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(topUndoAction(), "add");
    doc->invoke_Undo();
    EXPECT_EQ(dump(cls), before);
}

TEST_F(AddMemberBarTest, ACreationShowsTheNewMemberButTheBarKeepsWorkingOnItsParent)
{
    auto size = member(cls, "size", "property", "definition");
    // Opens the folder that lists size, so that its row exists before the press.
    cls->setAttributeValuePrimitive("un.exp_cb_property_definition", Variant(true));
    browser.openElement(cls);
    browser.activateElement(size, -1);
    ASSERT_EQ(browser.currentPage(), 2);
    const QStringList before = visibleButtons();
    click("Object Instance");
    EXPECT_EQ(dump(size->childElement(0)),
              "object||myObject1 isGroup=False instance=True assignment= setterScheme= super=NSObject/weak\n");
    EXPECT_EQ(topUndoAction(), "add");
    // The property's row was opened to show its new object, selected on the object's page.
    EXPECT_EQ(selectedRowElement(), size->childElement(0));
    EXPECT_EQ(browser.currentPage(), 5);
    EXPECT_TRUE(size->attributeValue("un.exp_cb_").toBool());
    // The bar still adds to the property.
    EXPECT_EQ(browser.selectedElement, size);
    EXPECT_EQ(visibleButtons(), before);
    click("Object Instance");
    ASSERT_EQ(size->childElementCount(), 2);
    EXPECT_EQ(size->childElement(1)->name(), "myObject2");
    EXPECT_EQ(selectedRowElement(), size->childElement(1));
    EXPECT_EQ(topUndoAction(), "add");
    // Takes back the second press alone; the first object stays.
    doc->invoke_Undo();
    ASSERT_EQ(size->childElementCount(), 1);
    EXPECT_EQ(size->childElement(0)->name(), "myObject1");
}

TEST_F(AddMemberBarTest, ANewMemberLandsSelectedOnItsPageWithItsNameReadyToType)
{
    auto box = member(cls, "box", "object");
    box->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant("NSView"), "weak")), false);
    auto size = member(cls, "size", "property", "definition");
    auto setter = member(cls, "setIt", "valueSetter", "definition");
    struct Case {
        ElementPtr parent;
        const char* caption;
        int page;
        int depth;  // of the new row: 1 inside a category folder, 2 inside a member's row
    };
    // Members of one parent pile up over the cases, so the name is compared with the added
    // element's own and not with a fixed text. The parents box, size and setter are rows
    // themselves, which puts their children at depth 2.
    const Case cases[] = {
        {cls, "Property", 2, 1},       {cls, "Method", 1, 1},          {cls, "Class Method", 1, 1},
        {cls, "Event", 1, 1},          {cls, "Value Setter", 3, 1},    {cls, "Object Instance", 5, 1},
        {box, "Sub NSView", 5, 2},     {box, "Action", 1, 2},          {size, "Object Instance", 5, 2},
        {setter, "Method Caller", 6, 2},
    };
    showActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " in " + c.parent->name());
        browser.openElement(cls);  // every folder closed again
        browser.activateElement(c.parent, -1);
        click(c.caption);
        const ElementPtr added = lastChild(c.parent);
        ASSERT_EQ(selectedRowElement(), added);
        const int row = browser.ClassListBox->listIndex();
        EXPECT_EQ(browser.ClassListBox->rowDepth(row), c.depth);
        EXPECT_EQ(browser.currentPage(), c.page);
        EXPECT_EQ(browser.selectedElement, c.parent);
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(browser.PagePanel1->currentWidget()->isAncestorOf(field));
        // The whole name is selected, so the first key typed replaces it.
        EXPECT_EQ(field->selectedText().toStdString(), added->name());
    }
    render(browser, "class_browser_new_member");
}

// Undo of an addition takes the member's row and its page: the page shows what the list
// selects then (a class's row its layout), or nothing, and no editor holds on to the
// member taken back. Another member's page shown at the Undo stays.
TEST_F(AddMemberBarTest, UndoOfAnAddedMemberTakesItsPageWithIt)
{
    auto size = member(cls, "size", "property", "definition");
    // Keeps the Properties folder open, so that size has a row that can be picked before the Undo.
    cls->setAttributeValuePrimitive("un.exp_cb_property_definition", Variant(true));
    struct Case {
        const char* caption;
        bool sizePickedBefore;  // the user went on to another member's row before Undo
    } cases[] = {{"Method", false}, {"Property", false}, {"Method", true}};
    showActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.sizePickedBefore ? " then size" : ""));
        browser.openElement(cls);
        browser.activateElement(cls, -1);
        click(c.caption);
        const ElementPtr added = lastChild(cls);
        ASSERT_EQ(selectedRowElement(), added);
        // Makes sure the page really shows the new member; otherwise the checks after the Undo
        // would have nothing to prove.
        ASSERT_EQ(browser.pageEditor()->representedElement(), added);
        if (c.sizePickedBefore)
            for (int row = 0; row < browser.ClassListBox->rowCount(); ++row)
                if (browser.ClassListBox->rowTag(row).as<Element>() == size) browser.ClassListBox->setListIndex(row);
        doc->invoke_Undo();
        ASSERT_FALSE(cls->childElements()->hasObject(Variant(added)));
        EXPECT_EQ(added->editors().count(), 0);
        // findChildren searches the whole widget tree, so editors nested inside a page are checked
        // as well as the pages themselves.
        for (NodeValueEditor* e : browser.findChildren<NodeValueEditor*>())
            if (const ElementPtr shown = e->representedElement()) {
                EXPECT_FALSE(shown->isSelfOrAncestor(added.get())) << e->metaObject()->className();
            }
        EXPECT_NE(browser.selectedElement, added);
        const int row = browser.ClassListBox->listIndex();
        const ElementPtr listed = row >= 0 ? browser.ClassListBox->rowTag(row).as<Element>() : nullptr;
        if (c.sizePickedBefore) {
            EXPECT_EQ(listed, size);
        }
        // Three outcomes are allowed, and the page must match the list in each: no row selected
        // gives page 0, a row of the class gives its layout on page 4, another member's row gives
        // the editor showing that member.
        if (!listed) {
            EXPECT_EQ(browser.currentPage(), 0);
        } else if (listed == cls) {
            EXPECT_EQ(browser.currentPage(), 4);
        } else {
            EXPECT_EQ(browser.pageEditor() ? browser.pageEditor()->representedElement() : nullptr, listed);
        }
        // The loop variable is a reference into the array, so the pointer difference is the case's
        // index and the pictures are numbered 0 to 2.
        render(browser, QString("class_browser_member_undone_%1").arg(&c - cases));
    }
}

TEST_F(AddMemberBarTest, ANewMemberBelowTheFoldIsScrolledIntoViewAndTypingRenamesIt)
{
    // With Methods as row 4, the forty methods take rows 5 to 44 and the new one row 45. At 22 a
    // row it starts 990 below the top, far outside a browser designed 392 high.
    for (int i = 1; i <= 40; ++i) member(cls, "step" + std::to_string(i), "method");
    cls->setAttributeValuePrimitive("un.exp_cb_method_", Variant(true));
    browser.openElement(cls);
    showActive();
    click("Method");
    const ElementPtr added = lastChild(cls);
    ASSERT_EQ(selectedRowElement(), added);
    auto* list = browser.ClassListBox;
    const QRect rowRect = list->visualItemRect(list->itemAt(list->listIndex()));
    // visualItemRect is in viewport coordinates, so containment means that the whole row is in
    // sight and not just its upper edge.
    EXPECT_TRUE(list->viewport()->rect().contains(rowRect)) << rowRect.top() << " of " << list->viewport()->height();
    render(browser, "class_browser_new_member_scrolled");

    // The keys go to whichever widget has the focus. The old name is selected there, so the typed
    // text replaces it instead of being appended, and Return commits it.
    QTest::keyClicks(QApplication::focusWidget(), "radius");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(added->name(), "radius");
    EXPECT_EQ(list->cell(list->listIndex(), 0), "radius");
    EXPECT_EQ(browser.selectedElement, cls);
}

} }  // namespace
}  // namespace classbrowser_test
