#include <gtest/gtest.h>

#include "inheritance_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

struct InheritedLookUp : ::testing::Test, ProjectFixture {
    // A class whose supers, listed as a store lists them (nothing handed on yet),
    // are the given links in order.
    ElementPtr classWithSupers(const std::string& name, const std::vector<superClassAssociationPtr>& links)
    {
        auto c = newClass(name);
        auto list = std::make_shared<ElementArray>();
        for (const auto& link : links) list->append(Variant(link));
        c->setAttributeValuePrimitive("supers", Variant(list));
        return c;
    }
    static superClassAssociationPtr strongLink(const ElementPtr& cls)
    {
        return std::make_shared<superClassAssociation>(Variant(cls), "strong");
    }
};

// A child looked up by name before the element's inherited members are made answers
// what the look-up answers once they are: the same child, the definition of the
// handler made for the name, or nothing; and the look-up itself makes nothing.
TEST_F(InheritedLookUp, AnswersWhatTheMadeHandlersWouldWithoutMakingThem)
{
    auto k = newClass("K");
    auto kRun = quietChild(*doc, k, "k_run", "run", "method", "definition");
    quietChild(*doc, k, "k_helper", "helper", "method");
    // X: weak to the framework's NSObject, strong to K; its own "description" hides
    // NSObject's, and its method has its own return type but not the structure's rest.
    auto x = classWithSupers("X", {weakLink("NSObject"), strongLink(k)});
    auto ownDescription = quietChild(*doc, x, "x_description", "Description", "property");
    auto mine = quietChild(*doc, x, "x_mine", "mine", "method");
    auto returnType = quietChild(*doc, mine, "x_mine_returnType", "returnType", "returnType");
    ASSERT_FALSE(x->elementsLoaded);
    ASSERT_FALSE(mine->elementsLoaded);

    struct Case {
        ElementPtr holder;
        const char* name;
        ElementPtr child, inheritedFrom;
    };
    const std::vector<Case> cases = {
        {mine, "RETURNTYPE", returnType, nullptr},
        {mine, "paramaters", nullptr, primitive->getElementByID("ts_method_paramaters")},
        {mine, "code", nullptr, primitive->getElementByID("ts_method_code")},
        {mine, "dataType", nullptr, nullptr},
        {x, "init", nullptr, nsInit},
        {x, "description", ownDescription, nullptr},
        {x, "run", nullptr, kRun},
        {x, "helper", nullptr, nullptr},
        {x, "mine", mine, nullptr},
    };
    const auto elements = doc->elementsByID->count();
    for (const auto& c : cases) {
        const NamedChild found = c.holder->childOrInheritedByName(c.name);
        EXPECT_EQ(found.child, c.child) << c.name;
        EXPECT_EQ(found.inheritedFrom, c.inheritedFrom) << c.name;
        EXPECT_EQ(bool(found), c.child || c.inheritedFrom) << c.name;
        if (c.inheritedFrom) {
            EXPECT_TRUE(found.data().isNil()) << c.name;
        }
    }
    EXPECT_EQ(doc->elementsByID->count(), elements);
    EXPECT_TRUE(handlersOf(x).empty());
    EXPECT_TRUE(handlersOf(mine).empty());

    // Listing the children makes the handlers the answers stood for.
    for (const auto& c : cases) {
        auto made = c.holder->elementByName(c.name);
        if (c.child) {
            EXPECT_EQ(made, c.child) << c.name;
        } else if (c.inheritedFrom) {
            ASSERT_TRUE(made) << c.name;
            EXPECT_EQ(made->role(), "handler") << c.name;
            EXPECT_EQ(made->definition(), c.inheritedFrom) << c.name;
        } else {
            EXPECT_FALSE(made) << c.name;
        }
    }
    EXPECT_GT(doc->elementsByID->count(), elements);
    // Once made, the handlers answer the look-up themselves.
    EXPECT_EQ(mine->childOrInheritedByName("code").child, handlerNamed(mine, "code"));
}

TEST_F(InheritedLookUp, AStrongHandlerMadeUnderAnotherNameStandsForItsDefinition)
{
    auto k = newClass("K");
    auto kRun = quietChild(*doc, k, "k_run", "run", "method", "definition");
    auto x = classWithSupers("X", {strongLink(k)});
    // A handler of K's "run" that the store kept under another name.
    auto renamed = quietChild(*doc, x, "x_walk", "walk", "method", "handler");
    renamed->setAttributeValuePrimitive("definition", Variant(kRun));

    const NamedChild found = x->childOrInheritedByName("run");
    EXPECT_FALSE(found);
    EXPECT_EQ(x->childOrInheritedByName("walk").child, renamed);
    x->childElementCount();
    EXPECT_FALSE(x->elementByName("run"));
}

// A member path is walked through the children read so far; only a class whose
// inherited members would answer to a segment makes them, as a listing would.
TEST_F(InheritedLookUp, AMemberPathMakesHandlersOnlyWhereOneAnswersToASegment)
{
    auto k = newClass("K");
    auto kNested = quietChild(*doc, k, "k_nested", "Nested", "class", "definition");
    auto x = classWithSupers("X", {weakLink("NSObject"), strongLink(k)});
    auto inner = quietChild(*doc, x, "x_inner", "Inner", "class");

    const auto elements = doc->elementsByID->count();
    EXPECT_EQ(root->resolveMemberPath("X.Inner", 0, "class"), inner);
    EXPECT_FALSE(root->resolveMemberPath("X.Missing", 0, "class"));
    EXPECT_EQ(doc->elementsByID->count(), elements);
    EXPECT_TRUE(handlersOf(x).empty());

    // "Nested" only a handler of K's member answers to: the handlers are made.
    auto nested = root->resolveMemberPath("X.Nested", 0, "class");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->definition(), kNested);
    EXPECT_EQ(nested, x->elementByName("Nested"));
    EXPECT_EQ(handlersOf(x), (std::vector<std::string>{"init weak", "description weak", "Nested"}));
}

}  // namespace
} }  // namespace
