// The tree nodes on their own: links, variable lookup and BASIC text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/block_nodes.h"
#include "language/function_symbol.h"
#include "language_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace VornCodeCore;
using namespace vorn_test;

namespace {

// Builds a declaration typed Integer that belongs to no block until the caller appends it to a
// method's lines or parameters.
std::shared_ptr<Variable> variable(const std::string& name)
{
    auto v = std::make_shared<Variable>();
    v->symbol = name;
    v->dataType = std::make_shared<FunctionSymbol>();
    v->dataType->symbol = "Integer";
    return v;
}

}  // namespace

TEST(Block, FindVariableIgnoresCaseAndPrefersParameters)
{
    auto method = std::make_shared<Method>();
    auto line = variable("Count");
    auto parameter = variable("count");
    // The line is appended before the parameter, so finding the parameter shows that its kind
    // decides and not the order of insertion.
    method->lines.append(line);
    method->paramaters.append(parameter);
    EXPECT_EQ(method->findVariable("COUNT"), parameter);
    EXPECT_EQ(method->findVariable("other"), nullptr);
    // A declaration added after a search is found by the next one.
    auto other = variable("Other");
    method->lines.append(other);
    EXPECT_EQ(method->findVariable("other"), other);
    EXPECT_EQ(method->findVariable("COUNT"), parameter);
}

// Small frames and large ones are indexed differently; both give the first declaration
// of a name, in any letter case.
TEST(Block, FindVariableGivesTheFirstDeclarationOfANameInFramesOfAnySize)
{
    for (int count : {3, 16, 17, 40}) {
        SCOPED_TRACE(count);
        auto method = std::make_shared<Method>();
        std::vector<std::shared_ptr<Variable>> declared;
        for (int i = 0; i < count; ++i) {
            declared.push_back(variable("v" + std::to_string(i)));
            method->lines.append(declared.back());
        }
        // This repeats v0 in another letter case at the end, so the method holds one declaration
        // more than count, 17 when count is 16. The search must still give the first one, not let
        // the later entry replace it.
        method->lines.append(variable("V0"));
        EXPECT_EQ(method->findVariable("v0"), declared.front());
        EXPECT_EQ(method->findVariable("V" + std::to_string(count - 1)), declared.back());
        EXPECT_EQ(method->findVariable("missing"), nullptr);
    }
}

TEST(Block, FindVariableDoesNotLookIntoNestedBlocks)
{
    TinyProject project;
    // inner belongs to the branch of the If, a block with its own lines, while outer follows End
    // If and is back among the root's lines. self is found although the text never declares it,
    // since the parser adds it to an instance method.
    auto root = project.parseBody("If a Then\rDim inner As Integer\rEnd If\rDim outer As Integer");
    EXPECT_EQ(root->findVariable("inner"), nullptr);
    ASSERT_NE(root->findVariable("outer"), nullptr);
    EXPECT_NE(root->findVariable("self"), nullptr);
}

TEST(CompileAble, RootAndRootBlockFollowTheLinks)
{
    TinyProject project;
    auto root = project.parseBody("If a Then\rEnd If");
    root->linkParents();
    // Items 0 and 1 of the root are the hidden self and super, so the If is item 2, and its first
    // branch is item 0 of that. These static casts check nothing: if the tree's shape changes, the
    // indexes and types here must change with it.
    auto branch = std::static_pointer_cast<BlockIfNode>(
        std::static_pointer_cast<BlockIf>(root->lines.item(2).as<CompileAble>())->lines.item(0).as<CompileAble>());
    auto comparison = branch->argument->terms.item(0).as<BooleanValueExpression>();
    auto unit = std::static_pointer_cast<MathmaticalStatement>(comparison->sideLeft)->terms.item(0).as<FunctionSymbol>();
    EXPECT_EQ(unit->root(), root.get());
    // root climbs to the top of the tree, while rootBlock stops at the nearest enclosing block,
    // here the branch whose condition holds the symbol. A block counts as its own rootBlock, but a
    // symbol without a parent has none and is its own root.
    EXPECT_EQ(unit->rootBlock(), branch.get());
    EXPECT_EQ(root->rootBlock(), root.get());

    auto lonely = std::make_shared<FunctionSymbol>();
    EXPECT_EQ(lonely->rootBlock(), nullptr);
    EXPECT_EQ(lonely->root(), lonely.get());
    auto plain = std::make_shared<Block>();
    EXPECT_EQ(plain->getObjC(), "");
    EXPECT_EQ(plain->getBasic(), "");
}

TEST(CompileAble, MethodsOfOtherKindsHaveNoHiddenSelf)
{
    TinyProject project("classMethod");
    auto root = project.parseBody("");
    // An empty class method has no lines at all, whereas the instance method below starts with
    // two, self and then super. Neither reaches the generated text, which stays empty.
    EXPECT_EQ(root->lines.count(), 0);
    TinyProject instance;
    auto withSelf = instance.parseBody("");
    ASSERT_EQ(withSelf->lines.count(), 2);
    EXPECT_TRUE(withSelf->lines.item(0).as<Variable>()->notIncludeable);
    EXPECT_EQ(withSelf->lines.item(1).as<Variable>()->symbol, "super");
    EXPECT_EQ(withSelf->getObjC(), "");
}

TEST(CompileAble, BasicTextOfTheTree)
{
    TinyProject project("classMethod");
    // The text written back is not the source. Names and numbers alike are printed as calls, so 1
    // becomes 1(), a comparison prints == where an assignment keeps =, and Using comes back as
    // with.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"If a = 1 Then\rx\rElse\ry\rEnd If", "Ifa()==1() then\rx()\rElse\ry()\rEnd If\r"},
        {"While i < 3\ri = i + 1\rWend", "While i()<3()\ri()=i()+1()\rWend\r"},
        {"For i = 1 To 9 Step 2\rNext", "For i()=1() To 9() step 2()\rNext\r"},
        {"For i = 0 While i < 2 Using i = i + 1\rNext", "For i()=0() while i()<2() with i()=i()+1()\rNext\r"},
        {"Dim n As Integer = 2\rStatic s As Foo", " n as Integer=2()\rstatic s as Foo()\r"},
        {"x = a And Not b", "x()=a()\r"},
        {"f(a, b).g", "f(a(), b()).g()\r"},
    };
    for (const auto& [text, basic] : cases) {
        auto root = project.parseBody(text);
        // Parents are linked and semantics applied before the text is asked for, so the expected
        // strings describe the resolved tree and not the one fresh from the parser.
        root->linkParents();
        root->applySemantics();
        EXPECT_EQ(visible(root->getBasic()), visible(basic)) << visible(text);
    }
}

TEST(CompileAble, DroppingATreeWhoseNameStandsForItsOwnDeclarationFreesIt)
{
    // Declared outside the inner scope so that it outlives the project, the tree and the local
    // pointers, which are all released at the closing brace.
    std::weak_ptr<Variable> watched;
    {
        TinyProject project;
        auto root = project.parseBody("Dim n As Integer = n + 1");
        auto declaration = root->findVariable("n");
        watched = declaration;
        auto operand = declaration->initialValue->terms.item(0).as<FunctionSymbol>();
        // The declaration owns its initial value, which owns this operand, and the operand is now
        // given the declaration as its meaning. If it kept a strong pointer, the ring would hold
        // itself alive and watched would not expire.
        operand->applyMeaning(Variant(declaration), true);
        EXPECT_EQ(operand->type, structureValue);
    }
    EXPECT_TRUE(watched.expired());
}
} }  // namespace
