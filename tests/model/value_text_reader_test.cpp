// Reading value text: the units the tokenizer cuts, what they evaluate to, and how
// damaged texts are survived and reported.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/interfaces.h"
#include "foundation/vorn_array.h"
#include "foundation/vorn_object_counter.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"
#include "model/value_text_evaluator.h"
#include "model/value_text_tokenizer.h"
#include "tests/model/model_fakes.h"
#include "tests/model/value_text_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace VornDocCore;
using VornAppCore::VornArray;
using vorn::Variant;
using valuetext::newDocument;
using vorn_test::RecordingNotifier;

namespace {

// Cuts the first unit of the text. A caller that wants to ask for the cursor or the problem
// afterwards passes its own reader; otherwise the local one is gone on return, and the unit has to
// stand without it.
std::unique_ptr<UncompileCodeUnit> cut(const std::string& text, UncompileString* keep = nullptr)
{
    UncompileString local;
    UncompileString& reader = keep ? *keep : local;
    reader.loadString(text);
    return reader.retrieveCodeUnit();
}

// A compact picture of a unit tree: type:symbol and members in braces or parentheses.
std::string shape(const UncompileCodeUnit& u)
{
    // The text pair{[1 a],[1 b]} gives "1:pair{0:a|0:b|}". A unit without members gets no braces,
    // so an empty list and a plain word differ only in the type number in front.
    std::string s = std::to_string(u.type) + ":" + u.symbol;
    if (!u.ArrayMembers().empty()) {
        s += "{";
        for (const auto& m : u.ArrayMembers()) s += shape(*m) + "|";
        s += "}";
    }
    if (!u.paramaters().empty()) {
        s += "(";
        for (const auto& m : u.paramaters()) s += shape(*m) + "|";
        s += ")";
    }
    return s;
}

// Runs a text through cutting and evaluation. Without a document, constructs that look up or make
// elements cannot be built; without failure, the reason for a nil is lost to the caller.
Variant read(const std::string& text, const DocumentPtr& doc = nullptr, std::string* failure = nullptr)
{
    UncompileString reader;
    reader.loadString(text);
    reader.mainDocument = doc;
    return reader.retrieveCodeUnit()->resolveValue(failure);
}

}  // namespace

TEST(UncompileString, CutsUnitsAsTheFormatSays)
{
    // The rows fix the less obvious rules. Commas between members may be missing. In "[4 a]b\r]"
    // the byte count decides where the string ends, not the first bracket, and an accented letter
    // counts as two bytes. Entities are decoded once, so "&amp;lt;" becomes "&lt;" and no further.
    // A nameless list keeps an empty symbol, but "{}" becomes an array. What follows the first
    // complete unit is not read.
    struct Case {
        const char* text;
        const char* shape;
    } cases[] = {
        {"array{[3 a,b],[0 ]}", "1:array{0:a,b|0:|}"},
        {"pair { [1 a] , [1 b] }", "1:pair{0:a|0:b|}"},
        {"e{[2 X1]a{[4 name],v{[3 abc]}}}", "1:e{0:X1|1:a{0:name|1:v{0:abc|}|}|}"},
        {"NSMakeRect(10, 20.5, -3, 1e2)", "2:NSMakeRect(6:10|6:20.5|6:-3|6:1e2|)"},
        {"TRUE", "4:TRUE"},
        {"yes", "0:yes"},
        {"eleRef{[2 X1]}", "1:eleRef{0:X1|}"},
        {"E{[2 X1]}", "1:E{0:X1|}"},
        {"\"a&amp;lt;b\"", "0:a&lt;b"},
        {"\"&quote;x&quot;\"", "0:\"x&quot;"},
        {" {[1 a]}", "1:{0:a|}"},
        {" x", "3:"},
        {"", "3:"},
        {"}", "3:"},
        {",", "3:"},
        {"{}", "1:array"},
        {"array{ [1 a] [1 b] }", "1:array{0:a|0:b|}"},
        {"[4 a]b\r]", "0:a]b\r"},
        {"[2 \xC3\xA9]", "0:\xC3\xA9"},
        {"[1 a]garbage", "0:a"},
    };
    for (const auto& c : cases) EXPECT_EQ(shape(*cut(c.text)), c.shape) << c.text;
}

// An empty text is no damage: it gives an empty unit, and no letter has been read.
TEST(UncompileString, TheEmptyTextLeavesTheCursorAtZero)
{
    UncompileString reader;
    auto unit = cut("", &reader);
    EXPECT_EQ(reader.iteration(), 0u);
    EXPECT_TRUE(reader.letter1().empty());
    EXPECT_EQ(unit->type, UncompileCodeUnit::EmptyUnit);
    EXPECT_FALSE(reader.damaged());
}

// The closing brace and the end of the text coincide here, which must not be taken for a list that
// was never closed.
TEST(UncompileString, AListClosedByTheLastByteIsComplete)
{
    UncompileString reader;
    auto unit = cut("array{}", &reader);
    EXPECT_EQ(unit->type, UncompileCodeUnit::CompositeUnit);
    EXPECT_FALSE(reader.damaged());
}

TEST(UncompileString, DamagedTextsEndAndNameTheBytePosition)
{
    // shape is what survives the damage, and problem is a part of the message. Bytes are counted
    // from one: in "NSMakeRect(0+1, 2)" the "+" is the 13th, and reading goes on behind it, so 0
    // and 1 become separate parameters. A byte count that runs past the end takes the rest of the
    // text, closing bracket included.
    struct Case {
        std::string text;
        const char* shape;
        const char* problem;
    } cases[] = {
        {"array{]}", "1:array", "byte 7: ']' cannot start a value"},
        {"NSMakeRect(0+1, 2)", "2:NSMakeRect(6:0|6:1|6:2|)", "byte 13: '+' cannot start a value"},
        {"[-5 abc]", "0:", "byte 1: the string's byte count -5 is negative"},
        {"[99999999999999999999999 ab]", "0:ab]", "byte 1: the string's byte count 99999999999999999999999 runs past"},
        {"[10 abc]", "0:abc]", "byte 1: the string's byte count 10 runs past"},
        {"array{[1 a],", "1:array{0:a|}", "byte 6: the list opened here has no closing '}'"},
        {"\"abc", "0:abc", "byte 1: the quoted string has no closing quote"},
        {"[2 abc]", "0:ab", "byte 6: a bracketed string of 2 bytes ends in 'c'"},
        {"pair{[1 a]", "1:pair{0:a|}", "byte 5: the list opened here"},
    };
    for (const auto& c : cases) {
        UncompileString reader;
        auto unit = cut(c.text, &reader);
        EXPECT_EQ(shape(*unit), c.shape) << c.text;
        EXPECT_TRUE(reader.damaged()) << c.text;
        EXPECT_NE(reader.problem().find(c.problem), std::string::npos) << c.text << " -> " << reader.problem();
        // The cursor has to move even on damage, or a caller reading on would stay at the same
        // place.
        EXPECT_GT(reader.iteration(), 0u);
    }
}

TEST(UncompileString, DeepNestingIsCutAtTheLimitWithoutExhaustingTheStack)
{
    // The openers are a nameless list, a named one, a call and an element with its id, so each way
    // of nesting has to respect the limit.
    for (const std::string open : {"{", "array{", "f(", "e{[1 x],"}) {
        std::string text;
        for (int i = 0; i < 200000; ++i) text += open;
        UncompileString reader;
        auto unit = cut(text, &reader);
        EXPECT_TRUE(reader.damaged()) << open;
        EXPECT_NE(reader.problem().find("nested more than 1000 levels"), std::string::npos) << reader.problem();
        // The cursor ends behind the whole text although cutting stopped at the limit. For "e{[1
        // x]," with its 8 bytes that is 1600001.
        EXPECT_EQ(reader.iteration(), text.size() + 1);
    }
    // Exactly 1000 levels are still allowed, so the limit is checked from both sides.
    std::string ok;
    for (int i = 0; i < 1000; ++i) ok += "{";
    for (int i = 0; i < 1000; ++i) ok += "}";
    UncompileString reader;
    cut(ok, &reader);
    EXPECT_FALSE(reader.damaged()) << reader.problem();
}

// After the failed load the reader can still be used: it acts like one with an empty text, and its
// problem names the file.
TEST(UncompileString, LoadingAMissingFileIsReportedNotFatal)
{
    UncompileString reader;
    EXPECT_FALSE(reader.loadFolderItem("/nonexistent/dir/database.vdf"));
    EXPECT_NE(reader.problem().find("database.vdf"), std::string::npos);
    EXPECT_EQ(reader.retrieveCodeUnit()->type, UncompileCodeUnit::EmptyUnit);
}

// Numbers stay texts, so "1e3" comes back as it was written. Only true and false, in whatever
// letter case, change their kind; constructs that yield nothing give nil.
TEST(UncompileCodeUnit, EvaluatesScalarsAsTexts)
{
    struct Case {
        const char* text;
        Variant value;
    } cases[] = {
        {"[3 abc]", Variant("abc")},     {"\"5\"", Variant("5")},       {"-12.5", Variant("-12.5")},
        {"1e3", Variant("1e3")},          {"word", Variant("word")},     {"TrUe", Variant(true)},
        {"FALSE", Variant(false)},        {"", Variant()},               {"}", Variant()},
        {"unknownWord{[1 a]}", Variant()}, {"eleRef{}", Variant()},      {"openFile([1 a])", Variant()},
        {"VAccLstByStr([1 a])", Variant()},
    };
    for (const auto& c : cases) {
        const Variant v = read(c.text);
        EXPECT_TRUE(v.sameAs(c.value)) << c.text << " -> " << v.toString();
        // The kind is compared as well, so the quoted "5" has to come back as a text and not as a
        // number.
        EXPECT_EQ(v.kind(), c.value.kind()) << c.text;
    }
}

TEST(UncompileCodeUnit, EvaluatesListsPairsBagsAndLinks)
{
    // Three members are written and two arrive: the text "a" and the empty list. The name of the
    // construct is matched without regard to case.
    auto list = read("ARRAY{[1 a],xyz{},{}}").as<VornArray>();
    ASSERT_TRUE(list);
    EXPECT_FALSE(std::dynamic_pointer_cast<ElementArray>(list));
    // A construct no reader knows comes to nothing, which is no member: a nil in its
    // place could not be written back.
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0).sameAs(Variant("a")));
    EXPECT_EQ(list->item(1).as<VornArray>()->count(), 0);

    // The list keeps its type even when its member is a text and not an element.
    EXPECT_TRUE(read("eleArray{[8 Mac OS X]}").as<ElementArray>());

    auto pair = read("pair{[1 k],\"3\",[1 ignored]}").as<vorn::Pair>();
    ASSERT_TRUE(pair);
    EXPECT_TRUE(pair->left.sameAs(Variant("k")));
    EXPECT_TRUE(pair->right.sameAs(Variant("3")));

    // Keys are compared without regard to case and the later pair replaces the earlier one, so the
    // bag has one entry with count 5, not two entries or a sum of 7.
    auto bag = read("objectCounter{pair{[3 abc],\"2\"},pair{[3 ABC],\"5\"}}").as<VornAppCore::VornObjectCounter>();
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->elements().count(), 1u);
    EXPECT_EQ(bag->objectCount(Variant("abc")), 5);

    // The first member is the manner. With two members the second is the value, with three the
    // third, and with one or four the value stays nil. inhA reads differently: its second member
    // is the value and its third the type.
    struct LinkCase {
        const char* text;
        const char* manner;
        Variant value;
        const char* type;
    } links[] = {
        {"supCA{[4 weak],[6 NSView]}", "weak", Variant("NSView"), ""},
        {"superClassAssociation{[4 weak],[1 x],[6 NSView]}", "weak", Variant("NSView"), ""},
        {"supCA{[4 weak],[1 x],[1 y],[1 z]}", "weak", Variant(), ""},
        {"supCA{[6 strong],}", "strong", Variant(), ""},
        {"inhA{[4 weak],[6 NSView],[6 method]}", "weak", Variant("NSView"), "method"},
    };
    for (const auto& c : links) {
        auto link = read(c.text).as<superClassAssociation>();
        ASSERT_TRUE(link) << c.text;
        EXPECT_EQ(link->powerManner, c.manner) << c.text;
        EXPECT_TRUE(link->value.sameAs(c.value)) << c.text;
        EXPECT_EQ(link->type, c.type) << c.text;
    }
}

TEST(UncompileCodeUnit, ResolvesElementsThroughTheDocumentRegistry)
{
    auto doc = newDocument();
    // Naming an id the document does not know yet makes the element and registers it. The later
    // lookup with "x1" finds the same one, as ids ignore letter case.
    auto x1 = read("eleRef{[2 X1]}", doc).as<Element>();
    ASSERT_TRUE(x1);
    EXPECT_EQ(doc->getElementByID("X1"), x1);
    EXPECT_EQ(read("EByID([2 x1])", doc).as<Element>(), x1);

    // The empty part between the two separators keeps its place, so "b" is the third item.
    auto list = read("VAByStr([4 a;;b])", doc).as<VornArray>();
    ASSERT_TRUE(list);
    EXPECT_FALSE(std::dynamic_pointer_cast<ElementArray>(list));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1).as<Element>()->tag, "");
    EXPECT_EQ(list->item(2).as<Element>(), doc->getElementByID("b"));
    EXPECT_TRUE(read("VEAByStr([1 a])", doc).as<ElementArray>());
    // An empty text gives an empty list, not a list with one empty id.
    EXPECT_EQ(read("VornArrayByString([0 ])", doc).as<VornArray>()->count(), 0);
}

TEST(UncompileCodeUnit, AnUnknownCallSaysErrorAndStillReadsItsParameter)
{
    // The notifier is handed to nothing; it records what the user is told as long as it is in
    // scope.
    RecordingNotifier notifier;
    auto doc = newDocument();
    std::string failure;
    // The parameter is evaluated although the result is nil, so the element Q exists afterwards.
    // The user hears only "error"; the byte position and the name of the call are in failure.
    EXPECT_TRUE(read("frobnicate(eleRef{[1 Q]})", doc, &failure).isNil());
    EXPECT_EQ(notifier.messages, std::vector<std::string>{"error"});
    EXPECT_TRUE(doc->getElementByID("Q"));
    EXPECT_NE(failure.find("byte 1: the call \"frobnicate\" is unknown"), std::string::npos) << failure;
}

TEST(UncompileCodeUnit, BuildsElementStructuresWithAttributesValuesAndParentLinks)
{
    auto doc = newDocument();
    // TITLE names the same attribute as title, so "Later" replaces "Main". The string and the list
    // at the end are no element structures and add no child, which leaves X2 as the only one.
    auto x1 = read("e{[2 X1],a{[5 title],v{[4 Main]}},e{[2 X2],v{\"7\"}},a{[5 TITLE],v{[5 Later]}},[1 s],array{}}", doc)
                  .as<Element>();
    ASSERT_TRUE(x1);
    EXPECT_EQ(doc->getElementByID("X1"), x1);
    EXPECT_TRUE(x1->attributeValue("title").sameAs(Variant("Later")));
    ASSERT_EQ(x1->childElements()->count(), 1);
    auto x2 = x1->childElements()->item(0).as<Element>();
    EXPECT_EQ(x2->tag, "X2");
    EXPECT_EQ(x2->parent(), x1);
    EXPECT_TRUE(x2->value()->data().sameAs(Variant("7")));

    // Without an id the element is not tied to the document, even though one was given.
    auto bare = read("e{}", doc).as<Element>();
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->tag.empty());
    EXPECT_FALSE(bare->mainDocument());
}

TEST(UncompileCodeUnit, EntersEveryChildInItsModulesMemberIndexWithoutAddingAttributes)
{
    // A class whose folder holds a method with a parameter; folders lend their
    // members to the class, a method is a module of its own.
    auto doc = newDocument();
    // K is a class with a folder F and a property Q; F holds the method M, and M the parameter P.
    auto cls = read("e{[1 K],a{[4 type],v{[5 class]}},a{[4 name],v{[4 Shop]}},"
                    "e{[1 F],a{[4 type],v{[6 folder]}},"
                    "e{[1 M],a{[4 type],v{[6 method]}},a{[4 name],v{[3 buy]}},e{[1 P],a{[4 name],v{[1 n]}}}}},"
                    "e{[1 Q],a{[4 type],v{[8 property]}},a{[4 name],v{[5 count]}}}}",
                    doc)
                   .as<Element>();
    ASSERT_TRUE(cls);
    auto ids = [](const VornArrayPtr& list) {
        std::vector<std::string> out;
        for (const auto& v : *list) out.push_back(v.as<Element>()->tag);
        return out;
    };
    // As from every store: what lies inside a folder comes before the folder itself.
    EXPECT_EQ(ids(cls->moduleChilds()), (std::vector<std::string>{"M", "F", "Q"}));
    // P belongs to M, which is a module itself, so it does not show up in the class. The folder's
    // own list is empty because its member went to K.
    EXPECT_EQ(ids(doc->getElementByID("M")->moduleChilds()), std::vector<std::string>{"P"});
    EXPECT_EQ(ids(doc->getElementByID("F")->moduleChilds()), std::vector<std::string>{});
    // The lookup by name ignores letter case: "BUY" finds the method stored as "buy".
    EXPECT_EQ(ids(cls->moduleElementGrid().getAllInCategoryWithName("method", "BUY")), std::vector<std::string>{"M"});
    EXPECT_EQ(ids(cls->moduleElementGrid().getAllInCategoryWithName("property", "count")),
              std::vector<std::string>{"Q"});
    // Indexing read what was there and made nothing.
    for (const char* id : {"K", "F", "M", "P", "Q"}) {
        auto e = doc->getElementByID(id);
        EXPECT_FALSE(e->attributeHas("isGroup")) << id;
        // K, M and Q have both a type and a name and must count 3 attributes. F has no name and P
        // no type, so they must count 2. One more would mean that indexing had created an
        // attribute by asking for it.
        EXPECT_EQ(e->attributeCount(), e->attributeHas("type") + e->attributeHas("name") + 1u) << id;
    }
}

TEST(UncompileCodeUnit, RefusesChildrenThatWouldMakeTheTreeCyclic)
{
    struct Case {
        const char* text;
        const char* failure;
    } cases[] = {
        {"e{[1 A],e{[1 A]}}", "cannot be a child of itself"},
        {"e{[1 A],e{[1 B],e{[1 A]}}}", "cannot be a child of itself"},
        {"e{[1 A],e{[1 B]},e{[1 B]}}", "\"B\" already has a parent"},
        {"e{[1 A],e{[1 B],e{[1 C],e{[1 B]}}}}", "cannot be a child of itself"},
        {"e{[1 A],e{}}", "byte 9: an element structure without id cannot be a child"},
    };
    for (const auto& c : cases) {
        auto doc = newDocument();
        std::string failure;
        auto a = read(c.text, doc, &failure).as<Element>();
        // A refused child does not cost the whole structure: the root is still returned, and
        // failure tells what was left out.
        ASSERT_TRUE(a) << c.text;
        EXPECT_NE(failure.find(c.failure), std::string::npos) << c.text << " -> " << failure;
        // Every element hangs at most once and no walk upwards comes back to where it started.
        for (const auto& id : {"A", "B", "C"}) {
            auto e = doc->getElementByID(id);
            // Not every row uses all three ids, so a missing one is passed over.
            if (!e) continue;
            int seen = 0;
            // At most three elements exist in a row, so a walk upwards that takes ten steps is
            // going round in a circle. The bound also lets the test end in that case.
            for (auto p = e->parentElement(); p && seen < 10; p = p->parentElement()) ++seen;
            EXPECT_LT(seen, 10) << c.text;
        }
    }
    // An element already hanging in the tree from before is not taken again.
    auto doc = newDocument();
    auto root = doc->getNewElementByID("R");
    auto kid = doc->getNewElementByID("K");
    // R already holds K, and the text asks K to hold R, which would close the circle. The check
    // therefore has to look at links made before the reading, not only at those in the text.
    root->addChildElementPrimitive(kid);
    std::string failure;
    read("e{[1 K],e{[1 R]}}", doc, &failure);
    EXPECT_NE(failure.find("cannot be a child of itself"), std::string::npos) << failure;
    EXPECT_EQ(kid->childElements()->count(), 0);
}

TEST(UncompileCodeUnit, WhatCannotBeBuiltGivesNilAndIsReported)
{
    // The position is that of the part that failed, not of the whole text: in "array{[1
    // x],pair{}}" the pair begins at byte 13. The last three rows are refused only for want of a
    // document.
    struct Case {
        const char* text;
        bool withDocument;
        const char* failure;
    } cases[] = {
        {"pair{[1 a]}", true, "byte 1: a pair needs two values"},
        {"array{[1 x],pair{}}", true, "byte 13: a pair needs two values"},
        {"objectCounter{[1 a]}", true, "byte 15: a counted bag holds something other than a pair"},
        {"a{[1 n],[1 x]}", true, "byte 9: the value of the attribute \"n\" is not a value record"},
        {"a{[1 n]}", true, "the attribute \"n\" has no value"},
        {"EByID()", true, "the call \"EByID\" has no parameter"},
        {"eleRef{[1 a]}", false, "needs a document"},
        {"e{[1 a]}", false, "needs a document"},
        {"VAByStr([1 a])", false, "needs a document"},
    };
    for (const auto& c : cases) {
        std::string failure;
        auto doc = c.withDocument ? newDocument() : nullptr;
        const Variant v = read(c.text, doc, &failure);
        EXPECT_NE(failure.find(c.failure), std::string::npos) << c.text << " -> " << failure;
        // The list is left out of the nil check, as it survives the pair that failed inside it.
        // Searching with rfind from position 0 tests whether the text starts with "array".
        if (std::string(c.text).rfind("array", 0) != 0) {
            EXPECT_TRUE(v.isNil()) << c.text;
        }
    }
}

TEST(readValueText, ReportsTheFirstProblemAndKeepsWhatItRead)
{
    auto doc = newDocument();
    auto good = readValueText("array{[1 a],true}", doc);
    EXPECT_TRUE(good.ok);
    EXPECT_TRUE(good.message.empty());

    // The second string begins at byte 13 and claims 9 bytes, more than are left. What was there
    // is kept as an item, so value is set although ok is false; a caller has to ask ok, not
    // whether there is a value.
    auto damaged = readValueText("array{[1 a],[9 b]}", doc);
    EXPECT_FALSE(damaged.ok);
    EXPECT_NE(damaged.message.find("at byte 13"), std::string::npos) << damaged.message;
    ASSERT_TRUE(damaged.value.as<VornArray>());
    EXPECT_EQ(damaged.value.as<VornArray>()->count(), 2);
}
} }  // namespace
