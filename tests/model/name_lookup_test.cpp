/*
 * Checks how elements are found by name: among the children of an element, among the members of a
 * class and its superclasses, along dotted paths, and through a superclass link that holds only a
 * name. It also checks how an unused name is chosen. The tests build a small project with the
 * helpers of Lookup and then call the lookups directly. The order in which elements are made
 * matters, because several checks rest on which of two equal names comes first.
 */
#include <gtest/gtest.h>
#include <functional>

#include "inheritance_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

struct Lookup : ::testing::Test, ProjectFixture {
    // Shared by both helpers, so a project element and a framework element never get the same
    // number: id0, fw1, id2. GoogleTest makes a new fixture for each test, so the count starts
    // again at 0.
    int serial = 0;
    ElementPtr child(const ElementPtr& parent, const std::string& name, const std::string& type,
                     const std::string& role = "")
    {
        return quietChild(*doc, parent, "id" + std::to_string(serial++), name, type, role);
    }
    ElementPtr fwChild(Document& d, const ElementPtr& parent, const std::string& name, const std::string& type)
    {
        return quietChild(d, parent, "fw" + std::to_string(serial++), name, type);
    }
};

TEST(MemberTypeList, SplitsEntriesAndTheLastRoleOfATypeWins)
{
    auto list = MemberTypeList::parse("method definition,property,method handler");
    // Both entries for method stay in the list, which makes three; only roleFor settles between
    // them, in favour of the later "handler".
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_TRUE(list.hasType("METHOD"));
    EXPECT_EQ(list.roleFor("method"), "handler");
    // An entry without a role gives an empty text, the same as a role that is empty.
    EXPECT_EQ(list.roleFor("property"), "");
    EXPECT_FALSE(list.hasType("object"));

    // Nothing is trimmed: a blank after the comma makes an empty type with a role.
    auto spaced = MemberTypeList::parse("class, structure");
    EXPECT_FALSE(spaced.hasType("structure"));
    EXPECT_TRUE(spaced.hasType(""));
    EXPECT_EQ(spaced.roleFor(""), "structure");
}

TEST_F(Lookup, ChildLookupsByNameTypeRoleAndTarget)
{
    auto cls = child(root, "K", "class");
    // Has no name on purpose: the empty name must find this child and not be taken as a request
    // for nothing.
    auto setter = child(cls, "", "argument");
    auto m = child(cls, "Run", "method", "definition");
    child(cls, "x", "argument", "handler");

    EXPECT_EQ(cls->elementByName("run"), m);
    EXPECT_EQ(cls->elementByName(""), setter);
    EXPECT_EQ(cls->elementByNameByMemberType("", "argument"), setter);
    // This lookup takes a single type, so "class,method" matches nothing although Run is a method.
    // The lookup with a target, below, does split its list.
    EXPECT_EQ(cls->elementByNameByMemberType("run", "class,method"), nullptr);
    // An empty role counts arguments of any role: the unnamed one and x make 2. With "handler"
    // only x is left.
    EXPECT_EQ(cls->elementCountOfMemberTypeOfClassRole("argument", ""), 2);
    EXPECT_EQ(cls->elementCountOfMemberTypeOfClassRole("argument", "handler"), 1);
    EXPECT_EQ(cls->elementByNameByMemberTypeAndTarget("run", "event,method definition", root), m);
    // Name and type fit, but Run has the role definition, so asking for a handler must fail.
    EXPECT_EQ(cls->elementByNameByMemberTypeAndTarget("run", "method handler", root), nullptr);
    // The list below names no role, so the architectures are the only reason left for Run not to
    // be found.
    m->setAttributeValuePrimitive("architectures", Variant(listOf({"none"})));
    EXPECT_EQ(cls->elementByNameByMemberTypeAndTarget("run", "method", root), nullptr);

    auto folder = child(cls, "F", "folder");
    auto inner = child(folder, "deep", "method");
    // The climb passes over the folder: from deep through F to K.
    EXPECT_EQ(inner->getParentElementOfMemberType("CLASS"), cls);
    EXPECT_EQ(root->getParentElementOfMemberType("project"), nullptr);
}

TEST_F(Lookup, ModuleMembersByTypeListRoleTargetAndSuperClasses)
{
    auto base = child(root, "Base", "class");
    auto top = child(root, "Top", "class");
    auto cls = child(root, "K", "class");
    // Builds the chain K, Base, Top, so that a member of Top is two steps away from K.
    cls->addSuperClass(Variant(base), false);
    base->addSuperClass(Variant(top), false);
    auto folder = child(cls, "F", "folder");
    auto prop = child(cls, "X", "property", "definition");
    // Differs from the property X only in case and lies in a folder. The lookups must treat the
    // two as the same name and count the folder's contents as members of the class.
    auto method = child(folder, "x", "method");
    auto onlyInTop = child(top, "far", "event", "definition");

    // Earlier types in the list win, whatever the order in the module.
    EXPECT_EQ(cls->moduleMemberByNameByMemberType("X", "method,property definition", false), method);
    EXPECT_EQ(cls->moduleMemberByNameByMemberType("X", "property definition,method", false), prop);
    EXPECT_EQ(cls->moduleMemberByNameByMemberType("X", "property handler", false), nullptr);
    EXPECT_EQ(cls->moduleMemberByNameByMemberType("far", "event", false), nullptr);
    // The flag lets the search go on into superclasses, and it must follow the whole chain: far is
    // found in Top, past Base.
    EXPECT_EQ(cls->moduleMemberByNameByMemberType("far", "event definition", true), onlyInTop);

    // A member the active target does not accept is not found, even when it is the only one.
    doc->setActiveTarget(child(root, "T", "target"));
    doc->activeTarget()->setAttributeValuePrimitive("platforms", Variant(listOf({"Mac OS X"})));
    doc->activeTarget()->setAttributeValuePrimitive("architectures", Variant(listOf({"i386"})));
    // Only the platforms are set here and the architectures are left alone, so one refused list is
    // enough to hide a member.
    method->setAttributeValuePrimitive("platforms", Variant(listOf({"none"})));
    EXPECT_EQ(cls->moduleMemberByNameByMemberType("x", "method", false), nullptr);
}

TEST_F(Lookup, PathsLookInTheProjectThenFrameworkRootsThenGlobalFrameworks)
{
    // A second framework whose root is named like a global class.
    auto other = makeFrameworkDocument("NSView", "/F/NSView.framework");
    frameworks->append(Variant(other));
    // Competes with the root of the second framework for the same name. The first check below
    // expects the root to win over this global class.
    auto appKitView = fwChild(*fw, fw->root(), "NSView", "class");
    auto fwStruct = fwChild(*fw, fw->root(), "NSRect", "structure");
    auto fwProtocol = fwChild(*fw, fw->root(), "NSCopying", "informal_protocol");

    EXPECT_EQ(root->resolveMemberPath("NSView", 0, "class"), other->root());
    EXPECT_EQ(root->resolveMemberPath("NSObject", 0, "class"), nsObject);
    // An empty kind accepts whatever has the name, and case is ignored. The next check asks for a
    // class and must not get the structure.
    EXPECT_EQ(root->resolveMemberPath("nsrect", 0, ""), fwStruct);
    EXPECT_EQ(root->resolveMemberPath("NSRect", 0, "class"), nullptr);
    // An informal protocol of a framework answers a search for a protocol. In the project itself
    // it does not, as the case "Informal" in the next test shows.
    EXPECT_EQ(root->resolveMemberPath("NSCopying", 1, "protocol"), fwProtocol);

    // Once the project has a class of this name, it hides both framework candidates, at depth 0
    // and at depth 1.
    auto projectView = child(root, "NSView", "class");
    EXPECT_EQ(root->resolveMemberPath("NSView", 0, "class"), projectView);
    EXPECT_EQ(root->resolveMemberPath("NSView", 1, "class"), projectView);
    (void)appKitView;

    // A framework the target does not include contributes no global members.
    root->includedFrameworksForEditing()->removeAll();
    EXPECT_EQ(root->resolveMemberPath("NSObject", 0, "class"), nullptr);
}

TEST_F(Lookup, PathSegmentsWalkDownClassesAndTheLastSegmentMustBeWhatIsLookedFor)
{
    auto vorn = child(root, "Vorn", "class");
    // Made before the class of the same name, so a walk that stopped at the first Object would end
    // at a method. The path has to pass it by and reach the class.
    child(vorn, "Object", "method");
    auto object = child(vorn, "Object", "class");
    auto rect = child(vorn, "Rect", "structure");
    auto shape = child(root, "Shape", "structure");
    child(shape, "Inner", "class");
    auto proto = child(root, "Proto", "protocol");
    child(root, "Informal", "informal_protocol");

    struct Case {
        ElementPtr from;
        const char* path;
        int depth;
        const char* lookingFor;
        ElementPtr found;
    };
    // A path goes down only through classes: "Shape.Inner" fails because Shape is a structure,
    // though Inner is a class. The kind is checked on the last segment, so "Vorn.Rect" is found as
    // a structure or with no kind given, but not as a class. The last two cases differ only in
    // where the search starts: at depth 2 Vorn.Object does not find itself, while Vorn does find
    // it.
    const Case cases[] = {
        {root, "Vorn.Object", 0, "class", object},
        {root, "vorn.rect", 0, "structure", rect},
        {root, "Vorn.Rect", 0, "", rect},
        {root, "Vorn.Rect", 0, "class", nullptr},
        {root, "Shape.Inner", 0, "class", nullptr},
        {root, "Shape", 0, "structure", shape},
        {root, "Vorn.Object.Missing", 0, "class", nullptr},
        {root, "Proto", 0, "protocol", proto},
        {root, "Informal", 0, "protocol", nullptr},
        {root, "Vorn.Object", 0, "nonsense", nullptr},
        {object, "Vorn.Object", 2, "class", nullptr},
        {vorn, "Vorn.Object", 2, "class", object},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from->name() + ": " + c.path + " at " + std::to_string(c.depth) + " as " + c.lookingFor);
        EXPECT_EQ(c.from->resolveMemberPath(c.path, c.depth, c.lookingFor), c.found);
    }
    // A project can stand where a class is looked for, but not where a structure is. The type is
    // compared without regard to case.
    EXPECT_TRUE(root->resolveMatchesLookingFor("Project", "class"));
    EXPECT_FALSE(root->resolveMatchesLookingFor("project", "structure"));

    // A link by name resolves through the same paths.
    auto link = std::make_shared<superClassAssociation>(Variant("Vorn.Object"), "weak");
    link->controllingClass = vorn;
    EXPECT_EQ(link->resolve(), object);
}

TEST_F(Lookup, UnusedNamesCountUpPastEveryTakenNameIgnoringCase)
{
    auto cls = child(root, "K", "class");
    auto folder = child(cls, "F", "folder");
    child(cls, "event1", "event");
    child(folder, "Event2", "event");
    child(cls, "myContentView", "object");

    // With true, names inside folders count as taken: event1 and Event2 lead to event3. With
    // false, Event2 in the folder is not seen, so event2 is free.
    EXPECT_EQ(cls->getUnusedName("event", true, 1), "event3");
    EXPECT_EQ(cls->getUnusedName("event", false, 1), "event2");
    // A start of 0 tries the bare name before any number, so a taken myContentView becomes
    // myContentView1 and an unused getter stays as it is. A start of 1 adds a number at once,
    // giving getter1.
    EXPECT_EQ(cls->getUnusedName("myContentView", true, 0), "myContentView1");
    EXPECT_EQ(cls->getUnusedName("getter", true, 1), "getter1");
    EXPECT_EQ(cls->getUnusedName("getter", true, 0), "getter");

    // A long unbroken run of taken names shows that the count goes on until it meets a free one.
    for (int i = 1; i <= 2000; ++i) child(cls, "item" + std::to_string(i), "object");
    EXPECT_EQ(cls->getUnusedName("item", false, 1), "item2001");
}

}  // namespace

TEST_F(Lookup, ALinkByNameFollowsTheTopLevelThroughEveryEditUndoAndRedo)
{
    auto sub = child(root, "Sub", "class");
    auto folder = child(root, "Folder", "folder");
    auto first = child(root, "Other", "class");
    auto second = child(root, "Third", "class");
    // Belongs to no parent yet, so its name must not be found until a later step adds it to the
    // root.
    auto fresh = doc->newElementWithCustomID("fresh");
    fresh->setAttributeValuePrimitive("name", Variant("Base"));
    fresh->setAttributeValuePrimitive("type", Variant("class"));
    auto link = std::make_shared<superClassAssociation>(Variant("Base"), "strong");
    link->controllingClass = sub;
    auto framework = std::make_shared<superClassAssociation>(Variant("nsobject"), "strong");
    framework->controllingClass = sub;
    // Resolved before any class has the name, so that an answer of "not found" kept from here
    // would show up in the steps below.
    EXPECT_EQ(link->resolve(), nullptr);
    EXPECT_EQ(framework->resolve(), nsObject);

    // The steps call undo and redo, which need the edits to be recorded.
    doc->recordUndoRedo = true;
    struct Step {
        const char* what;
        std::function<void()> act;
        ElementPtr found;
    };
    // Each step starts from the state the one before it left, so they can't be reordered or run
    // alone. Where two classes have the name, the earlier one under the root is expected: first,
    // until it is moved behind second. A class inside a folder no longer counts, so moving second
    // there gives first again. The quiet rename records no step but must still change the answer.
    const std::vector<Step> steps = {
        {"a class renamed to the name", [&] { first->setName("BASE"); }, first},
        {"undone", [&] { doc->invoke_Undo(); }, nullptr},
        {"redone", [&] { doc->invoke_Redo(); }, first},
        {"a second class of the name, after the first", [&] { second->setName("base"); }, first},
        {"the first moved after the second", [&] { root->moveElementAfterElement(first, second); }, second},
        {"the second moved into a folder", [&] { folder->addChildElement(second, true); }, first},
        {"the move undone", [&] { doc->invoke_Undo(); }, second},
        {"the second removed", [&] { root->removeChildElement(second, true); }, first},
        {"the removal undone", [&] { doc->invoke_Undo(); }, second},
        {"the second renamed quietly", [&] { second->setAttributeValuePrimitive("name", Variant("Fourth")); }, first},
        {"the first renamed away", [&] { first->setName("Fifth"); }, nullptr},
        {"a new class of the name added", [&] { root->addChildElement(fresh, true); }, fresh},
        {"the addition undone", [&] { doc->invoke_Undo(); }, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(link->resolve(), step.found);
        // The link into the framework must stay the same throughout, as no step touches that name.
        EXPECT_EQ(framework->resolve(), nsObject);
    }
    doc->recordUndoRedo = false;
}
} }  // namespace
