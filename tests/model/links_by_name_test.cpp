#include <gtest/gtest.h>

#include "inheritance_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
using Names = std::vector<std::string>;

namespace {

// Three classes that the user linked through the superclass list, by name: Leaf
// inherits Mid, Mid inherits Top. Linked through member paths, each link names the
// class X that the class above holds ("Mid.X"), and the chain runs X to X.
struct WeakChain : ::testing::Test, ProjectFixture {
    ElementPtr top, mid, leaf;
    ElementPtr first;

    // Each chain's names end in its own mark, so that chains made by one test do not
    // meet.
    void linkChain(bool throughMemberPaths, const std::string& mark)
    {
        top = newClass("Top" + mark);
        mid = newClass("Mid" + mark);
        leaf = newClass("Leaf" + mark);
        if (throughMemberPaths) {
            auto nested = [&](const ElementPtr& owner) {
                auto x = doc->newElement();
                owner->addChildElement(x, false);
                x->setAttributeValuePrimitive("name", Variant("X"));
                x->setAttributeValuePrimitive("type", Variant("class"));
                return x;
            };
            top = nested(top);
            mid = nested(mid);
            leaf = nested(leaf);
            mid->addSuperClass(Variant(weakLink("Top" + mark + ".X")), false);
            leaf->addSuperClass(Variant(weakLink("Mid" + mark + ".X")), false);
        } else {
            mid->addSuperClass(Variant(weakLink("Top" + mark)), false);
            leaf->addSuperClass(Variant(weakLink("Mid" + mark)), false);
        }
        first = addMember(top, "first", "method");
        // Both are shown once before the edit: their inherited members are made.
        leaf->childElementCount();
        mid->childElementCount();
    }

    // What the class shows when its members are listed again.
    Names shown(const ElementPtr& cls)
    {
        cls->childElementCount();
        return handlersOf(cls);
    }
};

// A member added to, removed from or renamed in the topmost class reaches the
// classes that inherit it by name, the deepest one too, as soon as they are shown
// again; so does taking the edit back and doing it again. A weak handler whose
// member the user removed stays, marked as no longer following it; one whose member's
// addition was undone goes with it; a rename takes the handler with it.
TEST_F(WeakChain, AnEditOfTheTopmostClassReachesEveryClassBelowWhenItIsShownAgainAndSoDoUndoAndRedo)
{
    struct Row {
        const char* edit;
        Names after, undone;
    };
    const Row rows[] = {
        {"add", {"first weak", "run weak"}, {"first weak"}},
        {"remove", {"first weak disconnected"}, {"first weak"}},
        {"rename", {"start weak"}, {"first weak"}},
    };
    int chains = 0;
    for (const bool throughMemberPaths : {false, true})
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.edit) + (throughMemberPaths ? " through member paths" : " by name"));
            linkChain(throughMemberPaths, std::to_string(++chains));
            ASSERT_EQ(shown(leaf), Names{"first weak"});
            ASSERT_EQ(shown(mid), Names{"first weak"});
            const auto steps = doc->undoStack().count();

            const std::string edit = row.edit;
            if (edit == "add") addMember(top, "run", "method");
            else if (edit == "remove") top->removeChildElement(first, true);
            else first->setName("start");

            EXPECT_EQ(shown(leaf), row.after);
            EXPECT_EQ(shown(mid), row.after);
            doc->invoke_Undo();
            EXPECT_EQ(shown(leaf), row.undone);
            EXPECT_EQ(shown(mid), row.undone);
            doc->invoke_Redo();
            EXPECT_EQ(shown(leaf), row.after);
            EXPECT_EQ(shown(mid), row.after);
            // Nothing a refresh did is an edit of the user's.
            EXPECT_EQ(doc->undoStack().count(), steps + 1);
        }
}

struct SuperTreeByName : ::testing::Test, ProjectFixture {
    static superClassAssociationPtr link(const std::string& name, const char* manner)
    {
        return std::make_shared<superClassAssociation>(Variant(name), manner);
    }
    // The tree as "value manner", in its order.
    static Names described(VornArray& tree)
    {
        Names out;
        for (const Variant& v : tree)
            if (auto l = v.as<superClassAssociation>()) out.push_back(std::string(l->value.text()) + " " + l->powerManner);
        return out;
    }
};

// A link equal to one already in the tree (the same manner and name, letter case
// aside) is left out with everything above it; one of another manner is not.
TEST_F(SuperTreeByName, ALinkEqualToOneAlreadyInTheTreeIsLeftOutWhateverItsLetterCase)
{
    auto a = newClass("A"), b = newClass("B"), c = newClass("C"), d = newClass("D");
    a->setSuperClassBaseNode(Variant(link("B", "strong")));
    b->addSuperClass(Variant(link("C", "strong")), false);
    c->addSuperClass(Variant(link("D", "weak")), false);
    a->addSuperClass(Variant(link("c", "STRONG")), false);
    a->addSuperClass(Variant(link("b", "weak")), false);

    VornArray all, weak;
    a->superTreeBuild(all, "", root);
    a->superTreeBuild(weak, "weak", root);
    EXPECT_EQ(described(all), (Names{"B strong", "C strong", "D weak", "b weak"}));
    // Only weak links are followed: D lies above strong ones.
    EXPECT_EQ(described(weak), Names{"b weak"});
    // The class takes what its tree hands on once, through the first of equal links.
    addMember(d, "run", "method");
    a->childElementCount();
    EXPECT_EQ(handlersOf(a), Names{"run weak"});
}

// A child of the name that is not what the path looks for (a method X where the path
// wants a class) leaves the look-up to the inherited members, as before: the class X
// that the class inherits answers, through its handler.
TEST_F(SuperTreeByName, AnOwnChildOfTheNameThatIsNotAClassLeavesThePathToTheInheritedOne)
{
    auto base = newClass("Base"), mid = newClass("Mid"), leaf = newClass("Leaf");
    addMember(base, "X", "class");
    auto own = quietChild(*doc, mid, "midX", "X", "method");
    // Weakly: the handler is made only when Mid's members are.
    mid->setSuperClassBaseNode(Variant(weakLink("Base")));
    leaf->setSuperClassBaseNode(Variant(link("Mid.X", "strong")));
    const ElementPtr found = leaf->superClassBaseNode()->resolve();
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, own);
    EXPECT_EQ(found->parentElement(), mid);
    EXPECT_EQ(found->role(), "handler");
}

struct StrongLinkByName : ::testing::Test, ProjectFixture {};

// Leaf inherits Mid weakly, Mid inherits Top strongly, both by name: a member added to
// Top reaches Leaf as soon as Leaf is shown again, not only at its next full refresh.
TEST_F(StrongLinkByName, AMemberAddedAboveAStrongLinkReachesAClassInheritingWeaklyBelowItWhenItIsShownAgain)
{
    auto top = newClass("Top"), mid = newClass("Mid"), leaf = newClass("Leaf");
    mid->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant("Top"), "strong")), false);
    leaf->addSuperClass(Variant(weakLink("Mid")), false);
    addMember(top, "first", "method");
    addMember(mid, "own", "method");
    leaf->childElementCount();
    mid->childElementCount();
    ASSERT_EQ(handlersOf(leaf), (Names{"own weak", "first"}));

    addMember(top, "run", "method");
    leaf->childElementCount();

    EXPECT_EQ(handlersOf(mid), (Names{"first", "run"}));
    EXPECT_EQ(handlersOf(leaf), (Names{"own weak", "first", "run"}));
}

// A strong link by name that a store's reading could not resolve yet (its class was
// read later) leaves its class out of the superclass's subclasses; showing the class
// enters it there, once, so that a member added later is handed on at once. A
// framework's class never holds a project's classes.
TEST_F(StrongLinkByName, ShowingTheClassEntersItAmongTheSubclassesOfTheProjectClassItNamesOnce)
{
    auto base = newClass("Base"), sub = newClass("Sub");
    addMember(base, "first", "method");
    for (const char* name : {"Base", "NSObject"}) {
        auto link = std::make_shared<superClassAssociation>(Variant(name), "strong");
        link->controllingClass = sub;
        sub->supersForEditing()->append(Variant(link));
    }
    ASSERT_EQ(base->subClassNodes()->count(), 0);

    sub->childElementCount();
    sub->InheritanceRefresh(false);

    EXPECT_EQ(handlersOf(sub), (Names{"first", "init", "description"}));
    EXPECT_EQ(base->subClassNodes()->count(), 1);
    EXPECT_TRUE(base->subClassNodes()->hasObject(Variant(sub)));
    EXPECT_EQ(nsObject->subClassNodes()->count(), 0);
    addMember(base, "run", "method");
    EXPECT_EQ(handlersOf(sub), (Names{"first", "init", "description", "run"}));
}

// Many classes naming one class: each is entered among its subclasses once however
// often it is shown, also after the list was changed elsewhere (a subclass taken
// out, the list set anew), and a member added there reaches every one of them.
TEST_F(StrongLinkByName, ManyClassesNamingOneClassAreEachEnteredAmongItsSubclassesOnce)
{
    auto base = newClass("Base");
    addMember(base, "first", "method");
    std::vector<ElementPtr> subs;
    for (int i = 0; i < 40; ++i) {
        auto sub = newClass("Sub" + std::to_string(i));
        auto link = std::make_shared<superClassAssociation>(Variant("Base"), "strong");
        link->controllingClass = sub;
        sub->supersForEditing()->append(Variant(link));
        subs.push_back(sub);
    }
    auto showAll = [&] {
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& sub : subs) sub->InheritanceRefresh(false);
    };
    auto entered = [&] {
        std::size_t each = 0;
        for (const auto& sub : subs) each += base->subClassNodes()->indexofObject(Variant(sub)) >= 0;
        return each;
    };
    showAll();
    EXPECT_EQ(base->subClassNodes()->count(), 40);
    EXPECT_EQ(entered(), 40u);

    base->subClassNodes()->removeObject(Variant(subs[30]));
    ASSERT_EQ(base->subClassNodes()->count(), 39);
    showAll();
    EXPECT_EQ(base->subClassNodes()->count(), 40);
    EXPECT_EQ(entered(), 40u);

    base->setSubClassNodes(std::make_shared<VornArray>());
    showAll();
    EXPECT_EQ(base->subClassNodes()->count(), 40);
    EXPECT_EQ(entered(), 40u);

    addMember(base, "run", "method");
    for (const auto& sub : subs) EXPECT_EQ(handlersOf(sub), (Names{"first", "run"})) << sub->name();
    // Each class's handler is entered among the member's strong handlers once.
    const ElementPtr first = base->elementByName("first");
    ASSERT_NE(first, nullptr);
    showAll();
    EXPECT_EQ(first->handlerNodes()->count(), 40);
    for (const auto& sub : subs)
        EXPECT_GE(first->handlerNodes()->indexofObject(Variant(sub->elementByName("first"))), 0) << sub->name();
}

// A link by name keeps the answer it found only while nothing its lookup reads has
// changed: after each edit, the link resolved again finds what the project holds now.
TEST_F(StrongLinkByName, ALinkResolvedAgainAfterAnEditFindsWhatTheProjectHoldsNow)
{
    struct Row {
        const char* edit;
        const char* finds;  // the name of the class found, "" for nothing
    };
    const Row rows[] = {
        {"rename X", ""},        {"rename X quietly", ""}, {"remove X", ""},
        {"X becomes a method", ""}, {"a new X first", "X2"}, {"the link names Z", "Z"},
        {"rename the holder", ""},
    };
    int mark = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edit);
        const std::string holderName = "Holder" + std::to_string(++mark);
        auto holder = newClass(holderName), sub = newClass("Sub" + std::to_string(mark));
        auto x = quietChild(*doc, holder, "x" + std::to_string(mark), "X", "class");
        quietChild(*doc, holder, "z" + std::to_string(mark), "Z", "class");
        auto link = weakLink(holderName + ".X");
        sub->setSuperClassBaseNode(Variant(link));
        ASSERT_EQ(link->resolve(), x);
        ASSERT_EQ(link->resolve(), x);
        const std::string edit = row.edit;
        if (edit == "rename X") x->setName("Y");
        if (edit == "rename X quietly") x->setAttributeValuePrimitive("name", Variant("Y"));
        if (edit == "remove X") holder->removeChildElement(x, false);
        if (edit == "X becomes a method") x->setAttributeValuePrimitive("type", Variant("method"));
        if (edit == "a new X first") {
            auto other = doc->newElement();
            holder->addChildElement(other, false, 0);
            other->setAttributeValuePrimitive("name", Variant("X"));
            other->setAttributeValuePrimitive("type", Variant("class"));
            other->setAttributeValuePrimitive("comment", Variant("X2"));
        }
        // The link's own value, changed where it lies.
        if (edit == "the link names Z") link->value = Variant(holderName + ".Z");
        if (edit == "rename the holder") holder->setName("Elsewhere");
        const ElementPtr found = link->resolve();
        const std::string finds = row.finds;
        if (finds.empty()) EXPECT_EQ(found, nullptr);
        else if (finds == "X2") EXPECT_TRUE(found && found != x && found->attributeValueIfAny("comment").toString() == "X2");
        else ASSERT_TRUE(found && found->name() == finds);
    }
}

}  // namespace
} }  // namespace
