// readValueText builds values straight from the text; the unit tree of the tokenizer
// and its evaluation are the reference it must match: the same value, the same
// elements made in the document, the same member index, the same messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/interfaces.h"
#include "model/document.h"
#include "model/element.h"
#include "model/value_text_evaluator.h"
#include "model/value_text_tokenizer.h"
#include "model/value_text_writer.h"
#include "tests/model/model_fakes.h"
#include "tests/model/value_text_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace VornDocCore;
using vorn::Variant;
using valuetext::newDocument;
using vorn_test::RecordingNotifier;

namespace {

// Everything a reading leaves behind, as text: the value (an element with its whole
// structure and member index), the ids the document knows, the message, and what
// the user was told.
struct Outcome {
    std::string value;
    std::string registry;
    std::string message;
    std::vector<std::string> told;

    bool operator==(const Outcome&) const = default;
};

std::string memberIndex(const ElementPtr& e)
{
    std::string s;
    const auto members = e->moduleChilds();
    for (std::int32_t i = 0; i < members->count(); ++i)
        if (auto m = members->item(i).as<Element>()) s += m->tag + ";";
    const auto children = e->childElements();
    for (std::int32_t i = 0; i < children->count(); ++i)
        if (auto c = children->item(i).as<Element>()) s += "(" + memberIndex(c) + ")";
    return s;
}

Outcome describe(const Variant& value, const DocumentPtr& doc, std::string message, RecordingNotifier& told)
{
    Outcome o;
    if (auto element = value.as<Element>()) {
        FileBuilderUnit writer;
        writer.writeElementStructure(element);
        o.value = writer.stringStream + " index " + memberIndex(element);
    } else {
        o.value = valuetext::written(value);
    }
    for (const std::string& key : doc->elementsByID->keys()) o.registry += key + ";";
    o.message = std::move(message);
    o.told = told.messages;
    return o;
}

Outcome direct(const std::string& text)
{
    RecordingNotifier told;
    auto doc = newDocument();
    ValueTextReading reading = readValueText(text, doc);
    EXPECT_EQ(reading.ok, reading.message.empty()) << text;
    return describe(reading.value, doc, reading.message, told);
}

Outcome throughUnits(const std::string& text)
{
    RecordingNotifier told;
    auto doc = newDocument();
    UncompileString reader;
    reader.loadString(text);
    reader.mainDocument = doc;
    auto unit = reader.retrieveCodeUnit();
    std::string failure;
    const Variant value = unit->resolveValue(&failure);
    return describe(value, doc, reader.damaged() ? reader.problem() : failure, told);
}

TEST(ValueTextDirectReading, MatchesTheUnitTreeOnEveryConstructAndDamage)
{
    const std::string deep = std::string(1001, '{') + std::string(1001, '}');
    // Elements nested as deep as the writer writes them.
    std::string chain;
    for (int i = 0; i < 999; ++i) {
        const std::string id = "n" + std::to_string(i);
        chain += "e{[" + std::to_string(id.size()) + " " + id + "],a{[4 type],v{[5 class]}},";
    }
    chain += "e{[4 leaf]}" + std::string(999, '}');
    const std::vector<std::string> texts = {
        // Well-formed values of every kind.
        " array { [1 a] , true , FALSE , -12.5 , 7 , word , \"q&amp;r\" } ",
        "eleArray{[8 Mac OS X],[0 ]}",
        "e{[2 r1],v{[4 body]},a{[4 name],v{[3 Top]}},e{[2 g1],a{[4 type],v{[5 group]}},"
        "e{[2 m1],a{[4 type],v{[6 method]}},a{[4 name],v{[2 go]}}}},e{[2 c2]}}",
        "supCA{[4 weak],eleRef{[2 k1]}}",
        "supCA{[4 weak],[1 a],[1 b]}",
        "inhA{[1 s],[1 v],[1 t],[1 u]}",
        "objectCounter{pair{[1 a],[1 b]},pair{[1 c],[1 d]}}",
        "VEAByStr([5 a;b;c])",
        "EByID([2 x1])",
        "objCtrByStr([3 a;b])",
        "openFile([3 abc])",
        // Constructs that use only some of their members, or none.
        "pair{e{[1 x]}}",
        "pair{e{[1 x]},,[1 y],e{[1 z]}}",
        "pair{foo{},[1 y]}",
        "array{foo{},[1 a],eleRef{},e{[1 k]}}",
        "objectCounter{pair{[1 a],[1 b]},[1 c],e{[1 q]}}",
        "eleRef{[2 r1],e{[1 w]}}",
        "eleRef{}",
        "VAByStr([5 a;b;c],e{[1 z]})",
        "unknownCall([1 a],e{[1 u]})",
        "EByID()",
        "([1 a])",
        "a{[1 n]}",
        "a{[1 n],[1 x]}",
        "a{[1 n],v{[1 x]},e{[1 s]}}",
        "v{}",
        "v{[1 a],e{[1 b]}}",
        "foo{e{[1 k]}}",
        "e{}",
        "e{,,[1 e],,}",
        // Records as the writer writes them, and texts that differ from them a little.
        "e{[1 x],a{[4 name],v{[3 abc]}},A{[4 Type],V{[0 ]}},v{[2 vv]},v{[3 new]}}",
        "e{[1 x],a{[4 name],v{[3 abc]}}",
        "e{[1 x],v{[3 abc]}",
        "e{[1 x],a{[4 name],v{[9 abc]}}}",
        "e{[1 x],a{[4 name],v{[3 abcd]}}}",
        "e{[1 x],a{[4 name],v{[03 abc]},[1 z]}}",
        "e{[1 x],a{[4 name],v{[3 abc],[1 q]}},v{[1 a],[1 b]}}",
        "e{[1 x],a{[4 name] ,v{[3 abc]}},a{[4name],v{[3 abc]}},a{[1.0 n],v{[3 abc]}}}",
        "e{[1 x],a{[4 name],v{}},a{[4 kind],v{true}},v{}}",
        "e{[1 x],a{[4 name],v{[3 abc]}}}}",
        "e{[1 x],a{[4 name],v{[3 abcd}}},[1 y]}",
        "e{[1 x],a{[4 namex,v{[3 abc]}},[1 y]}",
        "e{[1 x],v{[3 abcd}},[1 y]}",
        // A later record for a name the element has, in another letter case.
        "e{[1 x],a{[4 Name],v{[1 a]}},a{[4 kind],v{[1 k]}},a{[4 name],v{[1 b]}},a{[4 KIND],v{}},a{[2 ID],v{[1 i]}}}",
        "e{1a{L]v{}}a{l,v{7[",
        // Trees that are not trees.
        "e{[1 a],e{[1 a]}}",
        "e{[1 p],e{[1 c]},e{[1 q],e{[1 c]}}}",
        "e{[1 p],e{}}",
        // Damaged texts.
        "array{[9 ab]}",
        "array{[-3 ab]}",
        "array{[2 abc]}",
        "array{[1 a],[1 b]",
        "array{ @ [1 a] # }",
        "array{\"abc",
        "pair{[1 a],e{[1 b],",
        "array{[1 a],}",
        "array{[1 a]}trailing",
        "e{[2 r1],a{[4 name]",
        deep,
        "pair{" + deep + ",[1 b]}",
        chain,
        "",
        "   ",
        "}",
    };
    for (const std::string& text : texts) {
        const Outcome expected = throughUnits(text);
        const Outcome got = direct(text);
        EXPECT_EQ(got.value, expected.value) << text;
        EXPECT_EQ(got.registry, expected.registry) << text;
        EXPECT_EQ(got.message, expected.message) << text;
        EXPECT_EQ(got.told, expected.told) << text;
    }
}

// Attribute nodes made in the tree, counted from element.
int attributeNodesMade(Element& element)
{
    int made = 0;
    element.forEachMadeAttributeNode([&](const AttributePtr&) { ++made; });
    const auto children = element.childElements();
    for (std::int32_t i = 0; i < children->count(); ++i)
        if (auto child = children->item(i).as<Element>()) made += attributeNodesMade(*child);
    return made;
}

TEST(ValueTextDirectReading, AStoredTreeIsReadWithoutAttributeNodesOrHolders)
{
    auto doc = newDocument();
    const ValueTextReading reading = readValueText(
        "e{[1 r],v{[4 body]},a{[4 name],v{[3 Top]}},a{[5 empty],v{}},e{[1 c],a{[4 type],v{[6 method]}}}}", doc);
    ASSERT_TRUE(reading.ok) << reading.message;
    auto root = reading.value.as<Element>();
    ASSERT_TRUE(root);
    EXPECT_EQ(attributeNodesMade(*root), 0);
    // The element's own value is kept in place too: no holder until one is asked for.
    ASSERT_NE(root->keptValue(), nullptr);
    EXPECT_TRUE(root->keptValue()->sameAs(Variant("body")));
    const Variant* name = root->attributeValueInMemory("name");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->sameAs(Variant("Top")));
    EXPECT_TRUE(root->attributeHas("empty"));
}

TEST(ValueTextDirectReading, APairWithOneValueMakesNothingOfIt)
{
    auto doc = newDocument();
    const ValueTextReading reading = readValueText("pair{e{[6 lonely]}}", doc);
    EXPECT_FALSE(reading.ok);
    EXPECT_EQ(reading.message, "Value text at byte 1: a pair needs two values.");
    EXPECT_TRUE(reading.value.isNil());
    EXPECT_EQ(doc->getElementByID("lonely"), nullptr);
}

}  // namespace
} }  // namespace
