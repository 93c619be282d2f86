// Writing and reading value text back gives the same values and the same tree.
// Numbers and other scalars come back as their texts, so the comparison dumps them
// as texts on both sides.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "foundation/ci_text.h"
#include "foundation/vorn_array.h"
#include "foundation/vorn_object_counter.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/store_nesting.h"
#include "model/super_class_association.h"
#include "model/value_text_evaluator.h"
#include "model/value_text_tokenizer.h"
#include "model/value_text_writer.h"
#include "tests/model/value_text_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace VornDocCore;
using VornAppCore::VornArray;
using vorn::Variant;
using valuetext::listOf;
using valuetext::newDocument;
using valuetext::written;

namespace {

// Declared ahead because dumpElement below calls it, while its definition follows dumpElement.
std::string dump(const Variant& v);

// Draws a whole element tree as one text by calling itself for each child: tag, own value,
// attributes, then children, in the order the element hands them out. A changed order therefore
// shows up as a difference, just like a changed value. What the writer leaves out on purpose must
// be left out here too, or a correct round trip would compare unequal.
std::string dumpElement(Element& e)
{
    std::string s = "E(" + e.tag;
    if (auto h = e.value(); !h->isEmpty()) s += " =" + dump(h->data());
    e.forEachAttribute([&](const std::string& name, const Variant& value) {
        // The id attribute and empty values (nil, false, an empty list, an empty text) are not
        // written to an element's structure, so the tree that was read cannot have them. The name
        // is compared without regard to case.
        if (vorn::equalsIgnoreCase(name, "id") || DataHolder::isEmptyValue(value)) return;
        s += " @" + name + "=" + dump(value);
    });
    for (const auto& item : *e.childElements()) {
        auto child = item.as<Element>();
        // The writer drops a weak child that has neither a value nor children, so it is skipped on
        // the original side as well. A weak child with either of them is written and has to be
        // compared.
        if (child->isWeak() && child->childElements()->count() == 0 && child->value()->isEmpty()) continue;
        s += " " + dumpElement(*child);
    }
    return s + ")";
}

// The canonical picture of a value, as it must look after a round trip.
std::string dump(const Variant& v)
{
    switch (v.kind()) {
    case Variant::Kind::Nil: return "nil";
    case Variant::Kind::Boolean: return v.toBool() ? "yes" : "no";
    // Numbers and texts share one form on purpose: 42 and the text 42 both give '42', so a number
    // that came back as text still compares equal.
    case Variant::Kind::Integer:
    case Variant::Kind::Double:
    case Variant::Kind::Text: return "'" + v.toString() + "'";
    case Variant::Kind::Object: break;
    }
    if (auto list = v.as<VornArray>()) {
        // An ElementArray also passes the VornArray test above, so the cast is what tells the two
        // apart. Without the different prefixes, an eleArray read back as a plain array would go
        // unnoticed.
        std::string s = std::dynamic_pointer_cast<ElementArray>(list) ? "EL[" : "L[";
        for (const auto& item : *list) s += dump(item) + ";";
        return s + "]";
    }
    if (auto bag = v.as<VornAppCore::VornObjectCounter>()) {
        std::string s = "C{";
        // Each key is drawn with its count, so a bag that kept its keys but lost a repetition
        // differs.
        bag->elements().forEach([&](const Variant& k, const Variant& c) { s += dump(k) + "=" + dump(c) + ";"; });
        return s + "}";
    }
    if (auto pair = v.as<vorn::Pair>()) return "P(" + dump(pair->left) + "," + dump(pair->right) + ")";
    if (auto link = v.as<superClassAssociation>()) return "S(" + link->powerManner + "," + dump(link->value) + ")";
    // An element met as a value is a reference and is drawn by its id alone, without going into
    // it. That also ends the recursion where a method's attribute refers to the class that
    // contains it; the tree itself is walked by dumpElement.
    if (auto element = v.as<Element>()) return "#" + element->id();
    if (auto attribute = v.as<Attribute>()) return "A(" + attribute->tag + "," + dump(attribute->value()->data()) + ")";
    if (auto holder = v.as<DataHolder>()) return "V(" + dump(holder->data()) + ")";
    return "?";
}

}  // namespace

// Each value is written, read into a new document and compared by dump. The result is then written
// and read once more to show that the text has settled. Any new construct the writer learns
// belongs in the values list below.
TEST(ValueTextRoundTrip, EveryConstructReadsBackAsWritten)
{
    auto doc = newDocument();
    auto holder = std::make_shared<DataHolder>();
    holder->changeValuePrimitive(Variant(listOf({Variant("x")})));
    auto attribute = doc->newAttribute();
    attribute->tag = "frame";
    attribute->value()->changeValuePrimitive(Variant("NSMakeRect(0, 0, 320, 44)"));
    auto bag = std::make_shared<VornAppCore::VornObjectCounter>();
    bag->addObject(Variant("k"));
    // The second "k" raises the count to two instead of adding a key, so the bag holds one
    // repeated key and one single key.
    bag->addObject(Variant("k"));
    bag->addObject(Variant("\xE2\x82\xAC"));

    // The texts cover what could confuse a reader looking for delimiters: brackets, commas, quotes
    // and line breaks inside a text, characters of several bytes, and a NUL. The NUL text is built
    // with its length, 8, because a plain literal would end at the NUL.
    const Variant values[] = {
        Variant("abc"),
        Variant(""),
        Variant("]],,\"\r\n{}()[0 ]"),
        Variant("caf\xC3\xA9 \xE2\x82\xAC"),
        Variant(std::string("nul\0byte", 8)),
        Variant(true),
        Variant(false),
        Variant(42),
        Variant(-7.25),
        Variant(listOf({Variant("ab"), Variant("c"), Variant(true), Variant(listOf({Variant("n")}))})),
        Variant(listOf({})),
        Variant(listOf<ElementArray>({Variant("Mac OS X"), Variant("Apple iOS")})),
        Variant(bag),
        Variant(std::make_shared<vorn::Pair>(Variant("l"), Variant(listOf({Variant(false)})))),
        Variant(doc->getNewElementByID("X1")),
        Variant(std::make_shared<superClassAssociation>(Variant("NSView"), "weak")),
        Variant(std::make_shared<superClassAssociation>(Variant(doc->getNewElementByID("C1")), "strong")),
        Variant(attribute),
        Variant(holder),
    };
    for (const auto& v : values) {
        const std::string text = written(v);
        // A document of its own for each reading, so nothing found in the result can come from the
        // document the value was built in.
        auto other = newDocument();
        auto reading = readValueText(text, other);
        EXPECT_TRUE(reading.ok) << text << ": " << reading.message;
        EXPECT_EQ(dump(reading.value), dump(v)) << text;
        // Numbers come back as texts; from then on the text stays the same.
        const std::string again = written(reading.value);
        // Whatever the first reading did to the value, a second pass must not change the text any
        // further.
        EXPECT_EQ(written(readValueText(again, newDocument()).value), again);
        // A bare number is left out because its text changes form once: 42 is written as "42" in
        // quotes, comes back as a text, and is then written as [2 42]. Counted bags are left out
        // too and rely on the dump comparison above. The other values must give the same bytes.
        if (!v.isNumber() && !v.as<VornAppCore::VornObjectCounter>()) {
            EXPECT_EQ(again, text);
        }
    }
}

// Text the writer never writes can still be read: a member that comes to nothing (a
// construct no reader knows, a reference to no id) used to stay in a list, or on one
// side of a pair, and was written as an empty member, which reads back as none.
TEST(ValueTextRoundTrip, AMemberThatComesToNothingIsNoMemberBeforeAndAfterWriting)
{
    // In a list the unknown foo{} and the empty eleRef{} vanish, so the first case keeps just 'a'.
    // In the third, array{foo{}} loses its member but stays as an empty list, since a list is a
    // value in itself. A pair cannot close up around a missing side, so it is refused, also inside
    // an objectCounter.
    const struct {
        const char* text;
        const char* value;    // as read, and as read back after writing; empty when refused
    } cases[] = {
        {"array{foo{},[1 a],eleRef{}}", "L['a';]"},
        {"eleArray{foo{}}", "EL[]"},
        {"array{[1 a],array{foo{}},foo{}}", "L['a';L[];]"},
        {"pair{foo{},[1 a]}", ""},
        {"pair{[1 a],eleRef{}}", ""},
        {"objectCounter{pair{[1 a],foo{}}}", ""},
    };
    for (const auto& c : cases) {
        const auto reading = readValueText(c.text, newDocument());
        // An empty expectation marks a text that must be refused. The message is checked as well,
        // so a refusal for some other reason does not pass.
        if (!*c.value) {
            EXPECT_FALSE(reading.ok) << c.text;
            EXPECT_NE(reading.message.find("a pair needs two values"), std::string::npos) << reading.message;
            continue;
        }
        ASSERT_TRUE(reading.ok) << c.text << ": " << reading.message;
        EXPECT_EQ(dump(reading.value), c.value) << c.text;
        const std::string text = written(reading.value);
        // The second reading shows that the dropped members left no trace in the written text,
        // such as an empty place between two commas.
        const auto again = readValueText(text, newDocument());
        EXPECT_TRUE(again.ok) << text << ": " << again.message;
        EXPECT_EQ(dump(again.value), c.value) << text;
    }
}

// Builds a large project in memory and takes it through two round trips, comparing the first by
// dump and the second byte for byte.
TEST(ValueTextRoundTrip, AGeneratedProjectTreeReadsBackIdentically)
{
    auto doc = newDocument();
    // The fixed seed gives the same tree on every run, so a failure can be repeated.
    std::mt19937 random(7);
    auto root = doc->getNewElementByID("Project");
    root->setAttributeValuePrimitive("type", Variant("project"));
    root->setAttributeValuePrimitive("platforms", Variant(listOf<ElementArray>({Variant("Mac OS X")})));
    std::vector<ElementPtr> classes;
    int made = 1;
    for (int c = 0; c < 120; ++c) {
        auto cls = doc->getNewElementByID("class_" + std::to_string(c));
        cls->setAttributeValuePrimitive("type", Variant("class"));
        cls->setAttributeValuePrimitive("name", Variant("Class\xC3\xA9" + std::to_string(c)));
        auto supers = std::make_shared<ElementArray>();
        // A class links only to classes made before it, so in the text the reference follows the
        // class it names. The first class has none to link to and keeps just the NSObject link,
        // and no random number is drawn for it.
        if (!classes.empty() && random() % 2)
            supers->append(Variant(std::make_shared<superClassAssociation>(Variant(classes[random() % classes.size()]), "strong")));
        supers->append(Variant(std::make_shared<superClassAssociation>(Variant("NSObject"), "weak")));
        cls->setAttributeValuePrimitive("supers", Variant(supers));
        root->addChildElementPrimitive(cls);
        classes.push_back(cls);
        ++made;
        for (int m = 0; m < 25; ++m) {
            auto method = doc->getNewElementByID("m_" + std::to_string(c) + "_" + std::to_string(m));
            method->setAttributeValuePrimitive("type", Variant(m % 5 ? "method" : "property"));
            method->setAttributeValuePrimitive("name", Variant("doThing" + std::to_string(m)));
            method->setAttributeValuePrimitive("midx", Variant(m));
            // True for every third method. For the others it is false, which counts as empty and
            // is not written, so both sides of the comparison leave it out.
            method->setAttributeValuePrimitive("enabled", Variant(m % 3 == 0));
            if (m % 4 == 0) method->setAttributeValuePrimitive("weak", Variant(true));
            // With the line above this gives all the kinds the writer tells apart: methods 4, 12
            // and 20 are weak without a value and are dropped, 0, 8, 16 and 24 are weak but kept
            // for their value, and the rest are ordinary methods with a value.
            if (m % 4 != 0 || m % 8 == 0)
                method->value()->changeValuePrimitive(
                    Variant("dim x as Integer = " + std::to_string(random() % 1000) + "\r\"quoted\" [a],]\r"));
            if (m % 7 == 0) {
                auto bag = std::make_shared<VornAppCore::VornObjectCounter>();
                bag->addObject(Variant("call"));
                bag->addObject(Variant("call"));
                method->setAttributeValuePrimitive("uses", Variant(bag));
                // The pair refers to the class that contains this method, so the reader meets a
                // reference to an element whose own record is still open.
                method->setAttributeValuePrimitive(
                    "pair", Variant(std::make_shared<vorn::Pair>(Variant(cls), Variant(listOf({Variant(1.5)})))));
            }
            cls->addChildElementPrimitive(method);
            ++made;
        }
    }
    // 120 classes with 25 methods each, plus the root, make 3121 elements. The check keeps the
    // test large if the loops are changed.
    ASSERT_GT(made, 3000);

    FileBuilderUnit writer;
    // writeElementStructure writes the element with everything below it. writeVariant would give a
    // mere eleRef with the id.
    writer.writeElementStructure(root);
    const std::string text = writer.stringStream;

    auto other = newDocument();
    auto reading = readValueText(text, other);
    ASSERT_TRUE(reading.ok) << reading.message;
    auto readRoot = reading.value.as<Element>();
    ASSERT_TRUE(readRoot);
    EXPECT_EQ(dumpElement(*readRoot), dumpElement(*root));

    // Numbers came back as texts; written again and read again, nothing changes.
    FileBuilderUnit again;
    // The second text is the basis of the byte comparison, not the first: the first holds midx as
    // a quoted number, the second as a text with its length, and from then on the form stays.
    again.writeElementStructure(readRoot);
    auto third = newDocument();
    auto rereading = readValueText(again.stringStream, third);
    ASSERT_TRUE(rereading.ok) << rereading.message;
    FileBuilderUnit once_more;
    once_more.writeElementStructure(rereading.value.as<Element>());
    EXPECT_EQ(once_more.stringStream, again.stringStream);
    // Every child read has its parent link.
    for (const auto& item : *readRoot->childElements()) EXPECT_EQ(item.as<Element>()->parent(), readRoot);
}

// Builds texts as deep as allowed, reads them and expects the writer to give back the same bytes
// without a complaint. A limit that is one level tighter in the reader or the writer fails here.
TEST(ValueTextRoundTrip, ValuesNestedToTheReadersLimitReadBackWhole)
{
    const std::size_t depth = UncompileString::maxNesting;
    // A case is an opening repeated once per level, then the innermost text, then one closing
    // brace per level. Two levels of lists give array{array{[1 x]}}. The opening takes the level
    // number so that each nested element gets an id of its own.
    struct Case {
        const char* name;
        std::function<std::string(std::size_t)> open;
        const char* innermost;
    } cases[] = {
        // Elements nest as deep as every store holds them; the innermost is a level
        // of its own.
        {"elements", [](std::size_t i) { return "e{" + written(Variant("id" + std::to_string(i))) + ","; }, "e{[1 x]}"},
        {"lists", [](std::size_t) { return std::string("array{"); }, "[1 x]"},
        {"element lists", [](std::size_t) { return std::string("eleArray{"); }, "[1 x]"},
        {"value records", [](std::size_t) { return std::string("v{"); }, "[1 x]"},
        {"pairs", [](std::size_t) { return std::string("pair{[1 l],"); }, "[1 x]"},
        {"superclass links", [](std::size_t) { return std::string("supCA{[4 weak],"); }, "[1 x]"},
    };
    for (const auto& c : cases) {
        // Just the element case has an innermost text that starts with e. That innermost element
        // takes up a level, so one less is wrapped around it; the others end in a plain text and
        // use the full depth.
        const std::size_t levels = c.innermost[0] == 'e' ? maxStoreNesting - 1 : depth;
        std::string text;
        for (std::size_t i = 0; i < levels; ++i) text += c.open(i);
        text += c.innermost;
        text.append(levels, '}');
        auto doc = newDocument();
        auto reading = readValueText(text, doc);
        EXPECT_TRUE(reading.ok) << c.name << ": " << reading.message;
        FileBuilderUnit writer;
        // An element passed to writeVariant would come out as a reference, so elements take the
        // structure call.
        if (auto element = reading.value.as<Element>())
            writer.writeElementStructure(element);
        else
            writer.writeVariant(reading.value);
        EXPECT_TRUE(writer.problem().empty()) << c.name << ": " << writer.problem();
        EXPECT_EQ(writer.stringStream, text) << c.name;
    }
    // Calls nest as deep; they read without a value to write back.
    std::string calls;
    // Calls close with a round bracket and are checked just for being read without an error.
    for (std::size_t i = 0; i < depth; ++i) calls += "EByID(";
    calls += "[1 x]";
    calls.append(depth, ')');
    EXPECT_TRUE(readValueText(calls, newDocument()).ok);
}

// The writer counts nesting as the reader does: a list deep inside an element's
// attribute sits inside the element, attribute and value records as well. It once
// counted only the values, so a save the reader then cut short went through.
TEST(ValueTextRoundTrip, TheWriterRefusesExactlyWhatItsReaderWouldCutShort)
{
    const std::size_t depth = UncompileString::maxNesting;
    // The depths lie on both sides of the limit, with 3 as a shallow one. If the limit were 100,
    // 97 lists would be the last to fit and 98 the first to be refused.
    for (std::size_t levels : {std::size_t(3), depth - 5, depth - 4, depth - 3, depth - 2, depth - 1}) {
        auto doc = newDocument();
        auto root = doc->getNewElementByID("R");
        Variant value("x");
        // Each turn wraps the value so far in one more list; three turns give array{array{array{[1
        // x]}}}.
        for (std::size_t i = 0; i < levels; ++i) value = Variant(listOf({value}));
        root->setAttributeValuePrimitive("deep", value);

        FileBuilderUnit writer;
        writer.writeElementStructure(root);
        // The element, its attribute and the value record take three levels before the first list
        // opens. The text inside the innermost list adds none.
        const bool fits = levels + 3 <= depth;  // e{ a{ v{ and the lists
        // Checked both ways: a problem must be reported when the value is too deep, and none when
        // it just fits.
        EXPECT_EQ(writer.problem().empty(), fits) << levels << " levels: " << writer.problem();
        if (!fits) continue;
        auto readInto = newDocument();
        auto reading = readValueText(writer.stringStream, readInto);
        ASSERT_TRUE(reading.ok) << levels << " levels: " << reading.message;
        auto back = reading.value.as<Element>();
        ASSERT_TRUE(back);
        EXPECT_EQ(dumpElement(*back), dumpElement(*root)) << levels << " levels";
    }
}
} }  // namespace
