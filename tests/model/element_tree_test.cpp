/*
 * Exercises the element tree and the document that owns it: adding, moving and removing children,
 * attributes, the id registry, events, lifetime, superclass links and the grid that indexes
 * members by type and name. Tests change a small tree through recorded or primitive calls, then
 * compare child ids, undo step counts, the document's log or the notifier's messages. Where a log
 * is compared after some setup, it is cleared in between, because building the tree writes to it
 * too.
 */
#include <gtest/gtest.h>

#include "model_fakes.h"
#include "tests/foundation/small_stack.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
using Ids = std::vector<std::string>;

namespace {

// Each TEST_F gets a document and notifier of its own from ModelFixture. The plain TEST cases
// further down make the fixture as a local instead, which lets a test end its life inside a block.
struct Tree : ::testing::Test, ModelFixture {};

TEST_F(Tree, AddingAnElementUnderItselfOrItsDescendantIsRefusedAndChangesNothing)
{
    auto a = element("A", "A"), b = element("B", "B"), c = element("C", "C");
    doc->addChildElement(a, true);
    a->addChildElement(b, true);
    b->addChildElement(c, true);
    // Taken after the setup, whose three adds are recorded, so that a difference at the end can
    // come only from the refused adds.
    const auto steps = doc->undoStack().count();
    doc->log.clear();

    // The targets are A itself, its child and its grandchild, so the check has to climb the whole
    // way up from the target, not just compare it with its parent. Each refusal gives one message
    // that quotes the name of the element being added.
    for (auto target : {a, b, c}) {
        notifier.messages.clear();
        target->addChildElement(a, true);
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_NE(notifier.messages[0].find("\"A\""), std::string::npos);
        EXPECT_FALSE(target->addChildElementPrimitive(a));
    }
    EXPECT_EQ(childIds(doc), (Ids{"A"}));
    EXPECT_EQ(childIds(a), (Ids{"B"}));
    EXPECT_EQ(childIds(c), Ids{});
    EXPECT_EQ(doc->undoStack().count(), steps);
    EXPECT_TRUE(doc->log.empty());
}

// A subtree no document holds (a copy, a removed branch) is freed one child list after
// another, however deep edits made it.
TEST(ElementTree, AChainOf100000ElementsOutsideADocumentIsFreedOnASmallStack)
{
    // The chain grows from the bottom up: each new element takes the former top as its child. The
    // first element made therefore ends 99999 levels below the last, and watching it shows whether
    // the release got all the way down.
    ElementPtr top, below;
    std::weak_ptr<Element> deepest;
    for (int i = 0; i < 100000; ++i) {
        top = std::make_shared<Element>();
        if (below) top->addChildElementPrimitive(below);
        else deepest = top;
        below = top;
    }
    // Both pointers hold the last element at this point. Unless this one lets go first, resetting
    // top would free nothing.
    below.reset();
    ASSERT_FALSE(deepest.expired());
    // A destructor that released its child from within itself would nest 100000 calls deep and
    // overrun the small stack.
    onSmallStack([&] { top.reset(); });
    EXPECT_TRUE(deepest.expired());
}

TEST_F(Tree, AddTellsEditorsThenWindowThenIndexes)
{
    auto cls = element("K", "Klass", "class");
    auto folder = element("F", "Folder", "folder");
    auto method = element("M", "run", "method");
    doc->addChildElement(cls, true);
    cls->addChildElement(folder, true);
    std::vector<std::string> log;
    RecordingEditor editor("ed", &log);
    // The editor is registered on the folder, the element that receives the child, since the
    // notice goes out for the parent with the child as its argument.
    folder->editors().append(&editor);
    doc->log.clear();

    folder->addChildElement(method, true);

    EXPECT_EQ(log, (std::vector<std::string>{"ed el:F addedElement el:M nil nil"}));
    EXPECT_EQ(doc->log, (std::vector<std::string>{"document el:F addedElement el:M nil nil",
                                                  "elementAddedChild el:F el:M"}));
    // The folder lends its members to the class.
    EXPECT_EQ(method->moduleNode(), method);  // a method is a module of its own
    // A folder is no module of its own, so the search passes on to the class. That is why the
    // class counts two members, the folder and the method inside it.
    EXPECT_EQ(folder->moduleNode(), cls);
    EXPECT_EQ(cls->moduleChildCount(), 2);
    EXPECT_EQ(cls->moduleElementGrid().getAllInCategoryWithName("METHOD", "Run")->count(), 1);
    EXPECT_TRUE(doc->dirtyAtoms->marked(*folder));

    // Renaming moves the index entry; changing the type too.
    method->setName("walk");
    // The grid is keyed by type and name, so a change of either must take the entry out under the
    // old key as well as enter it under the new one. The entry goes from method/run to method/walk
    // to event/walk, and the old keys answer empty lists.
    EXPECT_EQ(cls->moduleElementGrid().getAllInCategoryWithName("method", "run")->count(), 0);
    EXPECT_EQ(cls->moduleElementGrid().getAllInCategoryWithName("method", "walk")->count(), 1);
    method->setType("event");
    EXPECT_EQ(cls->moduleElementGrid().getAllInCategoryWithName("method", "walk")->count(), 0);
    EXPECT_EQ(cls->moduleElementGrid().getAllInCategoryWithName("event", "walk")->count(), 1);

    // Moving between the class's folders keeps one entry.
    auto other = element("G", "Other", "group");
    cls->addChildElement(other, true);
    // The method already has a parent, so this add is a move. It must be noted once in
    // relocatedElements, and the class's index must not count the method a second time when it
    // arrives under the other folder.
    other->addChildElement(method, true);
    EXPECT_EQ(doc->relocatedElements->count(), 1);
    EXPECT_EQ(cls->moduleElementGrid().getAllInCategoryWithName("event", "walk")->count(), 1);
    EXPECT_EQ(cls->moduleChilds()->indexofObject(Variant(method)) >= 0, true);
}

// The index by type and name answers the same whether it was first asked for before
// the members changed or only after.
TEST_F(Tree, TheModuleIndexAnswersAlikeWhenFirstAskedForAfterTheMembersChanged)
{
    // The first round makes the index exist before the changes, so each change has to be carried
    // into it. In the second round nothing asks for it until the changes are done, so it has to
    // reflect the members as they are by then.
    for (const bool askedBefore : {true, false}) {
        SCOPED_TRACE(askedBefore ? "asked before" : "asked after");
        auto cls = element("K", "Klass", "class");
        auto method = element("M", "run", "method");
        auto gone = element("G", "go", "method");
        auto kept = element("P", "count", "property");
        doc->addChildElement(cls, true);
        for (const auto& member : {method, gone, kept}) cls->addChildElement(member, true);
        if (askedBefore) {
            EXPECT_EQ(cls->moduleElementGrid().getAllInCategoryWithName("method", "run")->count(), 1);
        }

        method->setName("walk");
        method->setType("event");
        cls->removeChildElement(gone, true);

        CollectionGrid& grid = cls->moduleElementGrid();
        // The method went from run to walk while still a method, then became an event. Both method
        // keys must be empty and event/walk must hold it once. "go" was removed, and "count" was
        // left alone and must survive.
        EXPECT_EQ(grid.getAllInCategoryWithName("method", "run")->count(), 0);
        EXPECT_EQ(grid.getAllInCategoryWithName("method", "walk")->count(), 0);
        EXPECT_EQ(grid.getAllInCategoryWithName("EVENT", "Walk")->count(), 1);
        EXPECT_EQ(grid.getAllInCategoryWithName("method", "go")->count(), 0);
        EXPECT_EQ(grid.getAllInCategoryWithName("property", "count")->count(), 1);
        doc->removeChildElement(cls, true);
    }
}

TEST_F(Tree, RemovingADetachedChildKeepsItsLinksAndRegistryEntry)
{
    auto a = element("A", "A"), b = element("B", "B");
    doc->addChildElement(a, true);
    a->addChildElement(b, true);
    a->removeChildElement(b, true);
    EXPECT_EQ(childIds(a), Ids{});
    // Only the child list and the module's member list let go of a removed element. It still names
    // its old parent and document and is still found by id, so a parent link does not prove that
    // an element is in the tree.
    EXPECT_EQ(b->parentElement(), a);
    EXPECT_EQ(b->mainDocument(), doc);
    EXPECT_EQ(doc->getElementByID("b"), b);
    EXPECT_TRUE(doc->deletedElements->hasObject(Variant(b)));
    EXPECT_EQ(a->moduleChilds()->count(), 0);
}

TEST_F(Tree, MoveAfterAnchorKeepsTheListWholeOnBadArguments)
{
    auto p = element("P", "P");
    std::vector<ElementPtr> kids = {element("1", "1"), element("2", "2"), element("3", "3")};
    // The primitive add records nothing, which lets the test end by expecting an empty undo stack.
    for (auto& k : kids) p->addChildElementPrimitive(k);
    auto stranger = element("X", "X");
    struct Case {
        ElementPtr child, anchor;
        Ids expected;
    };
    // The cases run in turn on one list, so each starts from the order the one before it left: 1 2
    // 3, then 3 1 2, 1 3 2, 3 1 2, unchanged, 1 2 3. A null anchor means the front. Reordering the
    // rows would break the expected values.
    const std::vector<Case> cases = {
        {kids[2], nullptr, {"3", "1", "2"}},
        {kids[2], kids[0], {"1", "3", "2"}},
        {kids[0], kids[2], {"3", "1", "2"}},
        {kids[1], kids[0], {"3", "1", "2"}},
        {kids[2], kids[1], {"1", "2", "3"}},   // after the last: appended
        {kids[1], kids[1], {"1", "2", "3"}},   // anchor is the child: no change
        {kids[1], stranger, {"1", "2", "3"}},  // anchor not in the list: no change
        {stranger, kids[0], {"1", "2", "3"}},  // child not in the list: no change
    };
    for (const auto& c : cases) {
        p->moveElementAfterElement(c.child, c.anchor);
        EXPECT_EQ(childIds(p), c.expected);
    }
    EXPECT_EQ(doc->undoStack().count(), 0);
}

TEST_F(Tree, LookupsAmongChildren)
{
    auto p = element("P", "P");
    auto one = element("1", "Alpha", "method"), two = element("2", "", "property");
    doc->addChildElement(p, false);
    p->addChildElement(one, false);
    p->addChildElement(two, false);
    EXPECT_EQ(p->elementByName("ALPHA"), one);
    // An empty name is searched for like any other and finds the child whose name is empty.
    EXPECT_EQ(p->elementByName(""), two);
    // An index one step outside the list at either end answers null.
    EXPECT_EQ(p->childElement(-1), nullptr);
    EXPECT_EQ(p->childElement(p->childElementCount()), nullptr);
    auto query = std::make_shared<vorn::Dictionary>();
    // A query without entries asks for nothing, so the first child already matches it.
    EXPECT_EQ(p->childByAttributes(query), one);
    query->setValue(Variant("type"), Variant("PROPERTY"));
    // Type is compared without regard to case, and an empty role matches a child that was given
    // none here.
    query->setValue(Variant("role"), Variant(""));
    EXPECT_EQ(p->elementChildByAttributes(query), two);
    EXPECT_TRUE(p->attributesMatch(nullptr));
    two->setDefinition(one);
    EXPECT_EQ(p->childByDefinitionNode(one), two);
}

TEST_F(Tree, ClosingAnEditorLeavesEveryNodeOfTheSubtree)
{
    auto a = element("A", "A"), b = element("B", "B");
    doc->addChildElement(a, false);
    a->addChildElement(b, false);
    std::vector<std::string> log;
    RecordingEditor editor("ed", &log);
    // The same editor is entered on the parent, the child and one of the child's attributes.
    // Closing it through the parent must clear all three lists: they are given its plain address,
    // and an entry left behind would outlive the editor.
    a->editors().append(&editor);
    b->editors().append(&editor);
    b->attributeByName("name")->editors().append(&editor);
    a->removeEditorFromAllDescendents(&editor);
    EXPECT_EQ(a->editors().count(), 0);
    EXPECT_EQ(b->editors().count(), 0);
    EXPECT_EQ(b->attributeByName("name")->editors().count(), 0);
}

TEST_F(Tree, AttributesIgnoreCaseAndReadingCreates)
{
    auto e = element("E", "e");
    doc->dirtyAtoms->clear();
    // Reading an attribute that does not exist creates it with a nil value and marks the element
    // for saving, so even a read changes the element. Use lookUpAttribute, checked below, to ask
    // without creating.
    EXPECT_TRUE(e->attributeValue("x").isNil());
    EXPECT_TRUE(e->attributeHas("X"));
    EXPECT_TRUE(doc->dirtyAtoms->marked(*e));
    // The count must stay the same after the next write, because "Name" finds the existing "name"
    // instead of adding a second attribute.
    const auto count = e->attributeCount();
    e->setAttributeValue("Name", Variant("renamed"));
    EXPECT_EQ(e->attributeCount(), count);
    EXPECT_EQ(e->attributeValue("NAME").toString(), "renamed");
    e->setAttributeValue("ID", Variant("abc"));
    // The id attribute and the tag are kept in step: writing the one changes the other.
    EXPECT_EQ(e->tag, "abc");
    EXPECT_EQ(e->lookUpAttribute("missing"), nullptr);
    EXPECT_FALSE(e->attributeHas("missing"));
    e->temporaryAtts()->setValue(Variant("ERRORREPORTED"), Variant(true));
    EXPECT_TRUE(e->temporaryAtts()->value(Variant("errorReported")).toBool());
}

TEST_F(Tree, PropertiesMakeTheirListsAndIndexQuietly)
{
    auto e = element("E", "e");
    // The four reads that follow make their values on first use, and that must not show up as
    // something the user could undo.
    const auto steps = doc->undoStack().count();
    EXPECT_TRUE(std::dynamic_pointer_cast<ElementArray>(e->platformsForEditing()));
    EXPECT_TRUE(std::dynamic_pointer_cast<ElementArray>(e->supersForEditing()));
    // Architectures are kept in a plain list, unlike platforms and supers, which start as element
    // lists.
    EXPECT_FALSE(std::dynamic_pointer_cast<ElementArray>(e->architecturesForEditing()));
    EXPECT_EQ(e->memberIndex().toInt32(), 0);
    EXPECT_EQ(doc->undoStack().count(), steps);

    auto plain = std::make_shared<VornAppCore::VornArray>();
    e->setAttributeValuePrimitive("platforms", Variant(plain));
    EXPECT_EQ(e->platformsForEditing(), plain);  // any list is accepted
    e->setAttributeValuePrimitive("supers", Variant(plain));
    // A plain list put into supers is not handed back as it is: an element list comes back in its
    // place.
    EXPECT_NE(std::static_pointer_cast<VornAppCore::VornArray>(e->supersForEditing()), plain);  // only an element list

    auto base = element("B", "Base", "class");
    e->setAttributeValuePrimitive("superBase", Variant(base));
    // The attribute holds a bare element here. Reading it through this method wraps that element
    // in a strong link and stores the link in the attribute, so the next read finds the same link.
    auto link = e->superClassBaseNode();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->powerManner, "strong");
    EXPECT_EQ(link->value.as<Element>(), base);
    EXPECT_EQ(e->attributeValue("superBase").as<superClassAssociation>(), link);
    // The calls made since the earlier check leave a single undo step between them.
    EXPECT_EQ(doc->undoStack().count(), steps + 1);

    using namespace std::chrono;
    const auto made = year_month_day(floor<days>(e->dateChangedForNewSync)).year();
    // A new element's last superclass sync lies ten years before its change date. Only the years
    // are compared.
    EXPECT_EQ(year_month_day(floor<days>(e->superClassLastSync)).year(), made - years(10));
}

TEST(Registry, IdsAndFactories)
{
    ModelFixture f;
    auto& doc = f.doc;
    EXPECT_EQ(doc->root(), nullptr);
    // With no target set, every call makes another element that is not entered in the registry, so
    // the lookup by its tag on the next line finds nothing.
    EXPECT_NE(doc->activeTarget(), doc->activeTarget());  // a new throw-away each time
    EXPECT_EQ(doc->getElementByID(doc->activeTarget()->tag), nullptr);

    // Relative ids are "__" and a counter kept in the document's lastSmartID attribute. After
    // "__0" and "__1" it stands at 2, the next number to try.
    auto r0 = doc->newElementWithRelativeID();
    auto r1 = doc->newElementWithRelativeID();
    EXPECT_EQ(r0->tag, "__0");
    EXPECT_EQ(r1->id(), "__1");
    EXPECT_EQ(doc->attributeValue("lastSmartID").toInt32(), 2);

    auto fresh = doc->newElement();
    EXPECT_EQ(fresh->tag.size(), 36u);
    EXPECT_EQ(fresh->id(), fresh->tag);
    // A new element is marked for saving, unlike the one made by getNewElementByID below, which
    // starts out unmarked.
    EXPECT_TRUE(fresh->dirty);

    // Makes and registers an element if the id is unknown, otherwise returns the one there. The
    // ids are compared without regard to case, but the first spelling, "Stored_Id", is the one
    // kept.
    auto stored = doc->getNewElementByID("Stored_Id");
    EXPECT_EQ(doc->getNewElementByID("stored_id"), stored);
    EXPECT_EQ(doc->getElementByID("STORED_ID"), stored);
    EXPECT_FALSE(stored->isInDatabase);
    EXPECT_FALSE(stored->dirty);
    EXPECT_EQ(stored->id(), "Stored_Id");
    // Two relative ids, the fresh one and the stored one. The throw-away targets are not counted.
    EXPECT_EQ(doc->elementsByID->count(), 4u);

    // The counter stands at 2, so this takes the very id that the next relative one would have
    // been given.
    auto custom = doc->newElementWithCustomID("__2");
    EXPECT_EQ(doc->newElementWithRelativeID()->tag, "__3");  // a taken id is passed over
    EXPECT_EQ(doc->getElementByID("__2"), custom);
}

TEST(Registry, ThousandsOfIdsAreFoundIgnoringCaseInTheOrderEnteredUnderTheirFirstSpelling)
{
    ModelFixture f;
    // The registry is built on the document's arena, so the fixture is declared first and thereby
    // destroyed last.
    ElementRegistry registry(f.doc->arena());
    constexpr int kIds = 5000;
    std::vector<ElementPtr> elements;
    for (int i = 0; i < kIds; ++i) {
        elements.push_back(std::make_shared<Element>());
        registry.setValue("Id_" + std::to_string(i), elements.back());
    }
    ASSERT_EQ(registry.count(), std::size_t(kIds));
    // Every seventh id is looked up in capitals, which samples the whole range without testing all
    // 5000.
    for (int i = 0; i < kIds; i += 7) EXPECT_EQ(registry.value("ID_" + std::to_string(i)), elements[i]) << i;
    EXPECT_EQ(registry.value("Id_" + std::to_string(kIds)), nullptr);
    EXPECT_EQ(registry.value(""), nullptr);

    // Entered again in other letters: the place and the first spelling stay, the element is the new one.
    auto replacing = std::make_shared<Element>();
    registry.setValue("id_42", replacing);
    EXPECT_EQ(registry.count(), std::size_t(kIds));
    EXPECT_EQ(registry.value("Id_42"), replacing);
    // The positions are compared, not the values: 41 before 42 before 43 shows that the replaced
    // entry did not move to the end.
    EXPECT_LT(registry.find("Id_41"), registry.find("iD_42"));
    EXPECT_LT(registry.find("Id_42"), registry.find("Id_43"));

    // A removed id is found no more; the ids around it still are, and it may be entered anew.
    EXPECT_TRUE(registry.remove("ID_100"));
    // The id is already gone, so a second removal reports false instead of failing.
    EXPECT_FALSE(registry.remove("Id_100"));
    EXPECT_FALSE(registry.hasKey("Id_100"));
    EXPECT_EQ(registry.value("Id_101"), elements[101]);
    // A removed id has lost its place, so entering it again puts it at the end.
    registry.setValue("Id_100", elements[100]);
    EXPECT_EQ(registry.value("id_100"), elements[100]);

    std::vector<std::string> keys = registry.keys();
    ASSERT_EQ(keys.size(), std::size_t(kIds));
    // Index 42 still shows the first spelling although "id_42" was entered later. Taking out
    // Id_100 moved the later ids one place forward, so index 100 holds Id_101 and Id_100 itself
    // comes last.
    EXPECT_EQ(keys[42], "Id_42");
    EXPECT_EQ(keys[99], "Id_99");
    EXPECT_EQ(keys[100], "Id_101");
    EXPECT_EQ(keys.back(), "Id_100");
}

TEST(Registry, ARelativeIdIsRecordedWhileRecordingAndAlwaysLeavesTheSameMarks)
{
    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        ModelFixture f;
        auto& doc = f.doc;
        // Set before the count is taken and the element made, so both rounds run the same call and
        // differ only in whether it is recorded.
        doc->recordUndoRedo = recording;
        const auto steps = doc->undoStack().count();
        auto e = doc->newElementWithRelativeID();
        // The id's step and the counter's, or none.
        EXPECT_EQ(doc->undoStack().count(), steps + (recording ? 2 : 0));
        if (recording) {
            // The id's step comes before the counter's, so it is the last but one. Its subject
            // must be the attribute the element really holds, not a copy, or an undo would change
            // the wrong object.
            auto idStep = doc->undoStack().item(doc->undoStack().count() - 2).as<UndoRedo>();
            ASSERT_TRUE(idStep);
            EXPECT_EQ(idStep->Subject.as<Attribute>(), e->lookUpAttribute("id"));
        }
        // From here on both rounds must agree: the marks for saving, the single attribute and the
        // registry entry do not depend on recording.
        EXPECT_TRUE(e->dirty);
        EXPECT_TRUE(doc->dirtyAtoms->marked(*e));
        EXPECT_EQ(e->attributeCount(), 1u);
        EXPECT_EQ(e->attributeValue("ID").toString(), "__0");
        auto id = e->attributeByName("id");
        ASSERT_TRUE(id);
        EXPECT_TRUE(id->dirty);  // written at the next save as any new attribute
        EXPECT_EQ(id->value()->data().toString(), "__0");
        EXPECT_EQ(doc->getElementByID("__0"), e);
    }
}

TEST(Events, PostErrorMarksTheActiveTargetOnlyForErrors)
{
    ModelFixture f;
    auto projectRoot = f.element("R", "Project", "Project");
    auto target = f.element("T", "Mac", "target");
    f.doc->addChildElement(projectRoot, false);
    f.doc->log.clear();
    f.doc->postError("compiler", "warning", 3, "careful", nullptr);
    // The key itself is missing after a warning, not merely false.
    EXPECT_FALSE(projectRoot->temporaryAtts()->hasKey(Variant("errorReported")));
    // The error names the target as its element, yet the mark lands on the project root, because
    // no active target has been set. "Error" counts as an error whatever its case.
    f.doc->postError("syntax", "Error", 7, "bad", target);
    EXPECT_TRUE(projectRoot->temporaryAtts()->value(Variant("errorReported")).toBool());
    f.doc->setActiveTarget(target);
    // With an active target set, the mark goes to that target, even though the error names no
    // element.
    f.doc->postError("syntax", "error", 8, "worse", nullptr);
    EXPECT_TRUE(target->temporaryAtts()->value(Variant("errorReported")).toBool());
    EXPECT_EQ(f.doc->log, (std::vector<std::string>{"errorPosted compiler warning 3 careful nil",
                                                    "errorPosted syntax Error 7 bad T",
                                                    "errorPosted syntax error 8 worse nil"}));
}

TEST(Events, LoadedSequenceAndSuppression)
{
    ModelFixture f;
    f.doc->invoke_documentLoaded();
    // The order matters: the display is released first, then the status is reset, and the loaded
    // event comes last.
    EXPECT_EQ(f.doc->log, (std::vector<std::string>{"documentCanDisplay", "status '' 'Done.' -1 -1", "documentLoaded"}));
    f.doc->log.clear();
    // The flag silences the notices of an added child and a changed value. Selection and status
    // messages still get through, as the last check shows.
    f.doc->disableDocumentChanged = true;
    auto e = f.element("E", "e");
    f.doc->addChildElement(e, true);
    f.doc->invoke_elementChanged(e, "valueChanged", Variant(), Variant(), Variant());
    EXPECT_TRUE(f.doc->log.empty());
    f.doc->invoke_selectElement(e, true, 4);
    f.doc->statusUpdated("t", "m", 1, 2);
    EXPECT_EQ(f.doc->log, (std::vector<std::string>{"elementSelected el:E open 4", "status 't' 'm' 1 2"}));
}

TEST(Lifetime, DroppingTheDocumentFreesTheWholeTreeEvenWithCircles)
{
    // Declared outside the block so that they outlive the fixture and every strong pointer inside
    // it.
    std::weak_ptr<Document> weakDoc;
    std::weak_ptr<Element> weakClass, weakHandler, weakRemoved;
    {
        ModelFixture f;
        auto cls = f.element("K", "Klass", "class");
        auto sub = f.element("S", "Sub", "class");
        auto handler = f.element("H", "run", "method");
        auto removed = f.element("X", "x");
        f.doc->addChildElement(cls, true);
        f.doc->addChildElement(sub, true);
        sub->addChildElement(handler, true);
        cls->addChildElement(removed, true);
        // The removed element is out of the tree but still held by the document's list of deleted
        // elements, so the close has to release that list too.
        cls->removeChildElement(removed, true);
        // Circles: a handler and its definition, a superclass link back to its class.
        handler->setDefinition(cls);
        cls->handlerNodes()->append(Variant(handler));
        auto link = std::make_shared<superClassAssociation>(Variant(cls), "strong");
        // Sub's list holds the link, the link holds the class, and the class lists sub among its
        // subclasses. Reference counts alone would not bring such a ring to zero, so the closing
        // document has to take it apart.
        link->controllingClass = sub;
        sub->supersForEditing()->append(Variant(link));
        cls->subClassNodes()->append(Variant(sub));
        cls->setAttributeValue("self", Variant(cls));
        weakDoc = f.doc;
        weakClass = cls;
        weakHandler = handler;
        weakRemoved = removed;
    }
    EXPECT_TRUE(weakDoc.expired());
    EXPECT_TRUE(weakClass.expired());
    EXPECT_TRUE(weakHandler.expired());
    EXPECT_TRUE(weakRemoved.expired());
}

// A closing document walks the elements it holds, those of other documents too; an
// element of another document that it met is still freed when its own document goes.
TEST(Lifetime, AnElementMetByAnotherDocumentsCloseIsFreedWithItsOwn)
{
    std::weak_ptr<Element> weakForeign;
    // Made outside the block, so it outlives the document that meets its element.
    auto other = std::make_shared<Document>();
    {
        auto doc = std::make_shared<Document>();
        auto holder = doc->newElement();
        doc->addChildElementPrimitive(holder);
        auto foreign = other->newElement();
        other->addChildElementPrimitive(foreign);
        // A circle that only the close of its own document breaks.
        foreign->setAttributeValuePrimitive("self", Variant(foreign));
        // Puts the foreign element among those that doc walks when it closes at the end of the
        // block.
        doc->relocatedElements->append(Variant(foreign));
        weakForeign = foreign;
    }
    // The first close must leave the element alive, since its own document still holds it.
    EXPECT_FALSE(weakForeign.expired());
    // If the earlier close left a lasting mark on the element, this one could pass it over, and
    // its reference to itself would then keep it alive.
    other.reset();
    EXPECT_TRUE(weakForeign.expired());
}

TEST(Links, CompareConnectAndResolve)
{
    ModelFixture f;
    auto cls = f.element("K", "Klass", "class");
    auto strong = std::make_shared<superClassAssociation>(Variant(cls), "strong");
    auto upper = std::make_shared<superClassAssociation>(Variant(cls), "STRONG");
    auto weak = std::make_shared<superClassAssociation>(Variant(cls), "weak");
    // Links to the same class are equal when their manners match without regard to case. A
    // differing manner or a null link gives -1.
    EXPECT_EQ(strong->Operator_Compare(upper), 0);
    EXPECT_EQ(strong->Operator_Compare(weak), -1);
    EXPECT_EQ(strong->Operator_Compare(nullptr), -1);
    EXPECT_EQ(superClassAssociation().connectionType(), "hard");
    EXPECT_EQ(superClassAssociation(Variant(""), "weak").connectionType(), "soft");
    EXPECT_EQ(strong->resolve(), cls);
    EXPECT_EQ(strong->type, "class");

    auto soft = std::make_shared<superClassAssociation>(Variant("NSObject"), "weak");
    // A link that holds just a name needs its controlling class to start the search from. Without
    // one it answers null and tells the notifier, once.
    EXPECT_EQ(soft->resolve(), nullptr);
    EXPECT_EQ(f.notifier.messages, (std::vector<std::string>{"Controlling Class Nil."}));

    soft->controllingClass = cls;
    // The clone takes over the manner, the name and the controlling class set just above.
    auto copy = soft->CloneObject(true).as<superClassAssociation>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->powerManner, "weak");
    EXPECT_EQ(copy->value.toString(), "NSObject");
    EXPECT_EQ(copy->controllingClass.lock(), cls);
    EXPECT_TRUE(copy->type.empty());

    // A list of links copies into an element list of new links.
    auto list = std::make_shared<ElementArray>();
    list->append(Variant(strong));
    list->append(Variant(cls));
    // Copying goes as deep as the links but not into the elements: item 0 becomes a new link,
    // while item 1 is still the same class.
    auto listCopy = list->cloneObject(true).as<ElementArray>();
    ASSERT_TRUE(listCopy);
    EXPECT_NE(listCopy->item(0).as<superClassAssociation>(), strong);
    EXPECT_EQ(listCopy->item(1).as<Element>(), cls);
    // This link was never put in the list and spells its manner in capitals, but it equals the
    // copied one by content.
    EXPECT_TRUE(listCopy->hasObject(Variant(upper)));  // links compare by content
}

TEST(Grid, MissingKeysAnswerUnheldListsAndKeysIgnoreCase)
{
    CollectionGrid grid;
    // The answer for an unknown key is a list the grid does not keep, so the "ghost" appended to
    // it is gone at the next lookup.
    auto missing = grid.getAllInCategoryWithName("method", "run");
    missing->append(Variant("ghost"));
    EXPECT_EQ(grid.getAllInCategoryWithName("method", "run")->count(), 0);
    grid.addToCategoryANameWithValue("Method", "Run", Variant("m"));
    grid.addToCategoryANameWithValue("METHOD", "run", Variant("m"));
    EXPECT_EQ(grid.getAllInCategoryWithName("method", "RUN")->count(), 2);
    // The same value was entered twice and counts twice. One removal takes away a single entry,
    // from 2 to 1.
    grid.removeFromCategoryANameWithValue("method", "run", Variant("m"));
    auto left = grid.getAllInCategoryWithName("method", "run");
    EXPECT_EQ(left->count(), 1);
    grid.removeFromCategoryANameWithValue("method", "run", Variant("m"));
    EXPECT_EQ(left->count(), 0);  // the list stays in the grid
    // Removing under a category that does not exist has no effect and must not fail.
    grid.removeFromCategoryANameWithValue("nothing", "here", Variant("m"));
    // A name held by one member answers a list that shows the members added later.
    grid.addToCategoryANameWithValue("property", "size", Variant("first"));
    // The list obtained while there is one member has to stay tied to the grid: after the second
    // add, the same pointer counts 2 without another lookup.
    auto one = grid.getAllInCategoryWithName("property", "size");
    ASSERT_EQ(one->count(), 1);
    EXPECT_EQ(one->item(0).toString(), "first");
    grid.addToCategoryANameWithValue("property", "size", Variant("second"));
    EXPECT_EQ(one->count(), 2);
    grid.addToCategoryANameWithValue("property", "weight", Variant("alone"));
    // Taking away a name's sole member leaves a lookup that answers an empty list, not null.
    grid.removeFromCategoryANameWithValue("property", "weight", Variant("alone"));
    EXPECT_EQ(grid.getAllInCategoryWithName("property", "weight")->count(), 0);
}

}  // namespace
} }  // namespace
