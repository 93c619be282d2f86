// Reading the XML store: what the writers emit, the long names and wrappers a
// store may also hold, and damage that must be reported instead of obeyed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "document/store_file_bytes.h"
#include "document/xml_project_reader.h"
#include "foundation/large_memory.h"
#include "model/name_lookup.h"
#include "model/store_file_identity.h"
#include "model/xml_store.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;

namespace {

const std::filesystem::path dataDir = std::filesystem::path(VORN_TEST_DATA) / "xml_store";

struct ProgressLog : VornAppCore::StatusResponder {
    std::vector<std::string> messages;
    void statusUpdated(const std::string& title, const std::string& message, std::int32_t value,
                       std::int32_t maximum) override
    {
        messages.push_back(title + "|" + message + "|" + std::to_string(value) + "|" + std::to_string(maximum));
    }
};

std::shared_ptr<Document> emptyDocument()
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "xml";
    doc->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    return doc;
}

std::string text(Element& e, const std::string& name)
{
    auto a = e.lookUpAttribute(name);
    return a && a->valueIfAny() ? a->valueIfAny()->storedValue().toString() : "<none>";
}

VornXMLProjectImporter::ImportResult read(Document& doc, const std::string& xml, VornAppCore::StatusResponder* sink = nullptr)
{
    return VornXMLProjectImporter::importXMLProjectText(xml, "test.xml", doc, sink);
}

TEST(XMLProjectReader, AStoreWrittenByTheModelReadsBackIntoTheSameTree)
{
    auto source = std::make_shared<Document>();
    source->projectSaveType = "xml";
    source->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    source->tag = "vornProjectRoot_";
    buildSampleTree(*source);
    // XML cannot hold a NUL byte; everything else of the sample can.
    auto code = source->root()->childElement(1)->childElement(0);
    code->setAttributeValuePrimitive("code", Variant("x = \"it's\"\r  y = 1\r\n\tend  "));
    source->root()->setAttributeValuePrimitive("blank", Variant(" \t "));
    std::string xml;
    ASSERT_TRUE(xmlStoreText(*source, xml));

    auto doc = emptyDocument();
    const auto result = read(*doc, xml);
    EXPECT_TRUE(result.loaded);
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(attributeNodesMade(*doc), 0) << "values are read into their elements";
    // Nothing is added to what was stored: the root gains no scope.
    EXPECT_EQ(text(*doc->root(), "scope"), "<none>");
    EXPECT_EQ(dumpDocument(*doc), dumpDocument(*source));
    EXPECT_FALSE(doc->disableSigChange);
    EXPECT_FALSE(doc->disableDocumentChanged);
    EXPECT_EQ(doc->undoStack().count(), 0);
    EXPECT_EQ(doc->root()->tag, source->root()->tag);
}

TEST(XMLProjectReader, LongNamesAnyLetterCaseAndTheRootWrapperAreAccepted)
{
    auto doc = emptyDocument();
    ProgressLog progress;
    const auto result = VornXMLProjectImporter::importXMLProject(dataDir / "long_names.xml", *doc, &progress);
    ASSERT_TRUE(result.loaded) << result.problem;
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(doc->tag, "vornProjectRoot_") << "the document record's own id is not read";
    EXPECT_TRUE(doc->lookUpAttribute("windowFrame")->valueIfAny()->storedValue().toBool());
    auto root = doc->root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->tag, "root_1");
    EXPECT_EQ(text(*root, "scope"), "l") << "the root keeps the scope its store holds";
    ASSERT_EQ(root->childElements()->count(), 2);
    auto cls = root->childElement(0);
    EXPECT_EQ(cls->tag, "class_1");
    EXPECT_EQ(root->childElement(1)->tag, "class_2");
    EXPECT_EQ(text(*cls, "count"), "5");
    EXPECT_TRUE(cls->lookUpAttribute("count")->valueIfAny()->storedValue().isText());
    EXPECT_TRUE(cls->lookUpAttribute("flag")->valueIfAny()->storedValue().isBoolean());
    EXPECT_TRUE(cls->lookUpAttribute("plain")->valueIfAny()->storedValue().isText());
    EXPECT_EQ(text(*cls, "dup"), "second");
    EXPECT_EQ(text(*cls, "several"), "one");
    EXPECT_TRUE(cls->lookUpAttribute("none")->valueIfAny() == nullptr ||
                cls->lookUpAttribute("none")->valueIfAny()->storedValue().isNil());
    EXPECT_EQ(cls->childElements()->count(), 0) << "records of unknown kinds are skipped with what they hold";
    // One message per record below the document record's own children: the value
    // of windowFrame (1), root_1's four children and the values of two (4 + 2),
    // class_1's nine records (the unknown one too) and its eight values (9 + 8).
    EXPECT_EQ(progress.messages.size(), 1u + 4u + 2u + 9u + 8u);
    EXPECT_EQ(progress.messages.front(), "|Opening Document\xE2\x80\xA6|-1|-1");
}

TEST(XMLProjectReader, ARootWithoutAnElementRecordIsTheDocumentRecordItself)
{
    auto doc = emptyDocument();
    const auto result = VornXMLProjectImporter::importXMLProject(dataDir / "root_without_record.xml", *doc);
    EXPECT_EQ(text(*doc, "note"), "on the document");
    // Its records are the document's, and none of them is a project root.
    EXPECT_FALSE(result.loaded);
    EXPECT_NE(result.problem.find("holds no project root"), std::string::npos) << result.problem;
}

TEST(XMLProjectReader, IdsThatWouldMakeACycleOrAttachTwiceAreReportedAndSkipped)
{
    auto doc = emptyDocument();
    const auto result = VornXMLProjectImporter::importXMLProject(dataDir / "cyclic.xml", *doc);
    ASSERT_TRUE(result.loaded);
    EXPECT_NE(result.problem.find((dataDir / "cyclic.xml").string()), std::string::npos) << result.problem;
    EXPECT_NE(result.problem.find("root_1 is recorded inside itself"), std::string::npos) << result.problem;
    EXPECT_NE(result.problem.find("3 more problem(s) besides"), std::string::npos) << result.problem;
    auto root = doc->root();
    EXPECT_EQ(text(*root, "name"), "Project");
    ASSERT_EQ(root->childElements()->count(), 2);
    auto a = root->childElement(0);
    auto c = root->childElement(1);
    EXPECT_EQ(a->tag, "A");
    ASSERT_EQ(a->childElements()->count(), 1);
    EXPECT_EQ(a->childElement(0)->tag, "B");
    EXPECT_NE(text(*a->childElement(0), "name"), "second B") << "the second record of B is left out whole";
    EXPECT_EQ(c->tag, "C");
    EXPECT_EQ(c->childElements()->count(), 0);
    EXPECT_EQ(doc->childElements()->count(), 1);
}

// A large store: repeats of ids placed long before, early and late in the read, are
// still found and left out, and every other record is placed once, in order.
TEST(XMLProjectReader, RepeatedIdsAreFoundAmongThousandsOfPlacedElements)
{
    std::string xml = "<e id=\"vornProjectRoot_\"><e id=\"R\">";
    const int count = 3000;
    const std::vector<int> repeatedAfter = {0, 63, 64, 1000, 2999};  // repeat of element k written after it
    for (int i = 0; i < count; ++i) {
        xml += "<e id=\"E" + std::to_string(i) + "\"><a id=\"name\"><v>n" + std::to_string(i) + "</v></a></e>";
        for (int k : repeatedAfter)
            if (k == i) xml += "<e id=\"e" + std::to_string(k / 2) + "\"><a id=\"name\"><v>repeat</v></a></e>";
    }
    xml += "</e></e>";
    auto doc = emptyDocument();
    const auto result = read(*doc, xml);
    ASSERT_TRUE(result.loaded);
    EXPECT_NE(result.problem.find("the id e0 is recorded twice"), std::string::npos) << result.problem;
    EXPECT_NE(result.problem.find("4 more problem(s) besides"), std::string::npos) << result.problem;
    auto root = doc->root();
    ASSERT_EQ(root->childElements()->count(), count);
    for (int i = 0; i < count; ++i) {
        auto e = root->childElement(i);
        ASSERT_EQ(e->tag, "E" + std::to_string(i));
        ASSERT_EQ(text(*e, "name"), "n" + std::to_string(i));
    }
}

TEST(XMLProjectReader, DamagedStoresAreRefusedWithTheFileNameAndTheFlagsCleared)
{
    struct Case {
        const char* file;
        const char* says;
    };
    const Case cases[] = {
        {"not_well_formed.xml", "is not well-formed XML"},
        {"no_root.xml", "holds no project root"},
        {"empty.xml", "is not well-formed XML"},
        {"missing.xml", "Could not read"},
        {".", "it is not a file"},
    };
    for (const auto& c : cases) {
        auto doc = emptyDocument();
        const auto path = dataDir / c.file;
        const auto result = VornXMLProjectImporter::importXMLProject(path, *doc);
        EXPECT_FALSE(result.loaded) << c.file;
        EXPECT_NE(result.problem.find(path.string()), std::string::npos) << result.problem;
        EXPECT_NE(result.problem.find(c.says), std::string::npos) << result.problem;
        EXPECT_FALSE(doc->disableSigChange);
        EXPECT_FALSE(doc->disableDocumentChanged);
    }
}

TEST(XMLProjectReader, NestingDeeperThanTheLimitIsSkippedWithoutExhaustingTheStack)
{
    std::string xml = "<e id=\"vornProjectRoot_\">";
    const int depth = 20000;
    for (int i = 0; i < depth; ++i) xml += "<e id=\"n" + std::to_string(i) + "\">";
    for (int i = 0; i < depth; ++i) xml += "</e>";
    xml += "</e>";
    auto doc = emptyDocument();
    expectCutAtTheNestingLimit(read(*doc, xml), *doc);
}

TEST(XMLProjectReader, AnElementReferencedBeforeItsRecordReceivesTheRecord)
{
    const std::string xml =
        "<e id=\"vornProjectRoot_\"><e id=\"root_1\">"
        "<e id=\"user\"><a id=\"definition\"><v t=\"c\">eleRef{[5 later]}</v></a></e>"
        "<e id=\"later\"><a id=\"name\"><v>Later</v></a></e></e></e>";
    auto doc = emptyDocument();
    const auto result = read(*doc, xml);
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(result.problem, "");
    auto user = doc->root()->childElement(0);
    auto later = doc->root()->childElement(1);
    EXPECT_EQ(user->lookUpAttribute("definition")->valueIfAny()->storedValue().as<Element>(), later);
    EXPECT_EQ(text(*later, "name"), "Later");
}

TEST(XMLProjectReader, TheXMLOfAHandWrittenStoreIsReadAsAnXMLParserReadsIt)
{
    struct Case {
        const char* holds;
        const char* wanted;  // the attribute "a" of the root element
    };
    const Case cases[] = {
        {"<a id='a'><v>single quotes</v></a>", "single quotes"},
        {"<a id=\"a\"><v>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#xE9;</v></a>", "<>&\"'AB\xC3\xA9"},
        {"<a id=\"a\"><v>&unknown; & alone</v></a>", "&unknown; & alone"},
        {"<a id=\"a\"><v><![CDATA[<kept> &amp; as is]]></v></a>", "<kept> &amp; as is"},
        {"<a id=\"a\"><!-- a comment --><v>after a comment</v></a>", "after a comment"},
        {"<a id=\"a\"><v>  </v></a>", "  "},
        {"<a id=\"a\"><v>line\r\nends\rkept</v></a>", "line\r\nends\rkept"},
        {"<a id=\"&#97;\"><v>an escaped name</v></a>", "an escaped name"},
        {"<a id=\"a\"><v/></a>", ""},
        // Texts long enough to be kept in the document's arena are unescaped there.
        {"<a id=\"a\"><v>a long text with &lt;references&gt; &amp; &#x1F600; in it</v></a>",
         "a long text with <references> & \xF0\x9F\x98\x80 in it"},
        {"<a id=\"a\"><v>&#1114111;&#1114111;&#1114111;&#1114111;&#1114111;</v></a>",
         "\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF"},
        {"<a id=\"a\"><v>&#0; &#x110000; &#xZZ; &#; &amp stay as they stand</v></a>",
         "&#0; &#x110000; &#xZZ; &#; &amp stay as they stand"},
        {"<a id=\"a\"><v><![CDATA[<kept> &amp; as is, and long enough]]></v></a>", "<kept> &amp; as is, and long enough"},
    };
    for (const auto& c : cases) {
        auto doc = emptyDocument();
        const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE store [<!ENTITY x \"y\">]>\n"
                                "<e id=\"vornProjectRoot_\"><e id=\"R\">" + std::string(c.holds) + "</e></e>\n";
        const auto result = read(*doc, xml);
        ASSERT_TRUE(result.loaded) << c.holds << ": " << result.problem;
        EXPECT_EQ(result.problem, "") << c.holds;
        EXPECT_EQ(doc->root()->attributeValue("a").toString(), c.wanted) << c.holds;
    }
}

// The elements of a store spell their attribute names alike, and the reader takes a
// name met at the same place as the element before as the same name: only where both
// records spell it alike, references and letter case included, and a name repeated
// in one element still replaces its first value.
TEST(XMLProjectReader, EachElementTakesTheAttributeNamesItsOwnRecordsSpell)
{
    const auto attribute = [](const char* name, const char* value) {
        return "<a id=\"" + std::string(name) + "\"><v>" + value + "</v></a>";
    };
    const struct {
        const char* name;
        std::string first, second;
        std::vector<std::string> wantedFirst, wantedSecond;  // "name=value", in order, "id" left out
    } cases[] = {
        {"a reference in the second name", attribute("x&amp;amp;y", "one"), attribute("x&amp;y", "two"),
         {"x&amp;y=one"}, {"x&y=two"}},
        {"a reference in the first name", attribute("x&amp;y", "one"), attribute("x&amp;amp;y", "two"),
         {"x&y=one"}, {"x&amp;y=two"}},
        {"a name repeated where the first element had another",
         attribute("p", "1") + attribute("q", "2"), attribute("p", "3") + attribute("p", "4"),
         {"p=1", "q=2"}, {"p=4"}},
        {"a name repeated in another case", attribute("p", "1") + attribute("Q", "2") + attribute("q", "3"),
         attribute("p", "4") + attribute("Q", "5") + attribute("q", "6"), {"p=1", "Q=3"}, {"p=4", "Q=6"}},
        {"the id given as an attribute record", attribute("p", "1"), attribute("id", "S2") + attribute("p", "2"),
         {"p=1"}, {"p=2"}},
        {"a name repeated after a child's records", attribute("p", "1") + "<e id=\"C\">" + attribute("q", "2") + "</e>" + attribute("P", "3"),
         attribute("q", "4") + "<e id=\"D\"/>" + attribute("q", "5") + attribute("p", "6"), {"p=3"}, {"q=5", "p=6"}},
    };
    const auto attributesOf = [](Element& e) {
        std::vector<std::string> found;
        e.forEachAttribute([&](const std::string& name, const Variant& value) {
            if (name != "id") found.push_back(name + "=" + value.toString());
        });
        return found;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = emptyDocument();
        const auto result = read(*doc, "<e id=\"vornProjectRoot_\"><e id=\"R\"><e id=\"S1\">" + c.first +
                                           "</e><e id=\"S2\">" + c.second + "</e></e></e>");
        ASSERT_TRUE(result.loaded) << result.problem;
        EXPECT_EQ(result.problem, "");
        ASSERT_EQ(doc->root()->childElements()->count(), 2);
        EXPECT_EQ(attributesOf(*doc->root()->childElement(0)), c.wantedFirst);
        EXPECT_EQ(attributesOf(*doc->root()->childElement(1)), c.wantedSecond);
        EXPECT_EQ(doc->root()->childElement(1)->attributeValue("id").toString(), "S2");
    }
}

// The texts a read makes, the registry and the child lists are kept in the document's
// arena: they go with it, and what is still held after it closed stays readable.
TEST(XMLProjectReader, WhatAReadKeepsInTheArenaGoesWithTheDocumentOrStaysSoundWhileHeld)
{
    const std::string longValue = "a value long enough to be kept in the arena";
    std::string xml = "<e id=\"vornProjectRoot_\"><e id=\"R\">";
    for (int i = 0; i < 40; ++i)
        xml += "<e id=\"child-" + std::to_string(i) + "-with-a-long-identifier\"><a id=\"v\"><v>" + longValue + " " +
               std::to_string(i) + "</v></a></e>";
    xml += "</e></e>";

    std::shared_ptr<ElementRegistry> registry;
    VornArrayPtr children;
    {
        auto doc = emptyDocument();
        ASSERT_TRUE(read(*doc, xml).loaded);
        DocumentArena* arena = doc->arena();
        ElementPtr first = doc->getElementByID("child-0-with-a-long-identifier");
        ASSERT_TRUE(first);
        EXPECT_EQ(first->attributeValue("v").toString(), longValue + " 0");
        // The value read is the arena's: taking it away gives its piece back.
        const std::size_t live = arena->liveAllocations();
        EXPECT_TRUE(first->removeAttributePrimitive("v"));
        EXPECT_EQ(arena->liveAllocations(), live - 1);
        registry = doc->elementsByID;
        children = doc->root()->childElements();
    }
    // The document is closed; the registry (its ids are texts of the arena) and a
    // child list are still held and read as they were.
    EXPECT_EQ(registry->count(), 41u);
    int ids = 0;
    registry->forEach([&](std::string_view id, const ElementPtr&) {
        if (id.find("-with-a-long-identifier") != std::string_view::npos) ++ids;
    });
    EXPECT_EQ(ids, 40);
    ASSERT_EQ(children->count(), 40);
    EXPECT_EQ(children->item(39).as<Element>()->tag, "child-39-with-a-long-identifier");
    // Dropping them ends the arena (the leak checker would see it otherwise).
    registry.reset();
    children.reset();
}

TEST(XMLProjectReader, TextThatIsNotWellFormedOpensNothingAndSaysWhere)
{
    const char* cases[] = {
        "<e id=\"vornProjectRoot_\"><e id=\"R\"></a></e>",
        "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"x\"><v>open</a></e></e>",
        "<e id=\"vornProjectRoot_\"><e id=\"R\" name=unquoted/></e>",
        "<e id=\"vornProjectRoot_\"><e id=\"R\"/><!-- not closed </e>",
        "<e id=\"vornProjectRoot_\"><e id=\"R\"><![CDATA[ not closed </e></e>",
        "<e id=\"vornProjectRoot_\"><e id=\"R\"/>",
        "   ",
    };
    for (const char* xml : cases) {
        auto doc = emptyDocument();
        const auto result = read(*doc, xml);
        EXPECT_FALSE(result.loaded) << xml;
        EXPECT_NE(result.problem.find("\"test.xml\" is not well-formed XML: "), std::string::npos) << result.problem;
        EXPECT_NE(result.problem.find(" at byte "), std::string::npos) << result.problem;
        EXPECT_EQ(doc->childElements()->count(), 0) << "nothing is read before the whole text is known good: " << xml;
        EXPECT_FALSE(doc->getElementByID("R")) << xml;
        EXPECT_FALSE(doc->disableSigChange);
    }
}

}  // namespace

namespace {

// The sample project as the XML store holds it.
std::string sampleStore()
{
    auto source = emptyDocument();
    buildSampleTree(*source);
    source->root()->childElement(1)->childElement(0)->setAttributeValuePrimitive("code", Variant("x = 1"));
    source->setAttributeValuePrimitive("windowFrame", Variant("0 0 10 10"));
    std::string xml;
    EXPECT_TRUE(xmlStoreText(*source, xml));
    return xml;
}

// A document that already knows an element (as after a framework's registry was
// taken over), so that a read cannot take it for an empty one.
std::shared_ptr<Document> documentKnowingAnElement()
{
    auto doc = emptyDocument();
    doc->getNewElementByID("known_elsewhere");
    return doc;
}

// Remembers, at every progress message, the elements the read has registered so far.
struct ElementWatch : ProgressLog {
    Document* doc = nullptr;
    std::vector<std::weak_ptr<Element>> seen;
    void statusUpdated(const std::string& title, const std::string& message, std::int32_t value,
                       std::int32_t maximum) override
    {
        ProgressLog::statusUpdated(title, message, value, maximum);
        doc->elementsByID->forEach([&](std::string_view, const ElementPtr& e) { seen.push_back(e); });
    }
};

TEST(XMLProjectReader, AnEmptyDocumentAndOneThatKnowsElementsReadAStoreAlike)
{
    const std::string xml = sampleStore();
    auto fresh = emptyDocument();
    auto known = documentKnowingAnElement();
    ProgressLog freshProgress, knownProgress;
    const auto freshResult = read(*fresh, xml, &freshProgress);
    const auto knownResult = read(*known, xml, &knownProgress);
    ASSERT_TRUE(freshResult.loaded) << freshResult.problem;
    ASSERT_TRUE(knownResult.loaded) << knownResult.problem;
    EXPECT_EQ(freshResult.problem, "");
    EXPECT_EQ(dumpDocument(*fresh), dumpDocument(*known));
    EXPECT_EQ(text(*fresh, "windowFrame"), "0 0 10 10");
    EXPECT_EQ(freshProgress.messages, knownProgress.messages);
    EXPECT_FALSE(freshProgress.messages.empty());
    // The links were registered with the elements they name, in both reads.
    for (auto* doc : {fresh.get(), known.get()}) {
        auto base = doc->root()->childElement(0);
        auto sub = doc->root()->childElement(1);
        ASSERT_EQ(base->subClassNodes()->count(), 1) << "superclass link of Sub";
        EXPECT_EQ(base->subClassNodes()->item(0).as<Element>(), sub);
        ASSERT_EQ(base->handlerNodes()->count(), 1) << "definition of Sub";
        EXPECT_EQ(base->handlerNodes()->item(0).as<Element>(), sub);
    }
}

// Text that breaks only near its end, after elements, links and the document's own
// values have been read: an empty document is left as it was, with the message a
// document read in two walks gets, and every element the read made is freed.
TEST(XMLProjectReader, AStoreBrokenNearItsEndLeavesAnEmptyDocumentAsItWas)
{
    const std::string sample = sampleStore();
    const std::string linked =
        "<e id=\"vornProjectRoot_\"><a id=\"note\"><v>document value</v></a><e id=\"R\">"
        "<e id=\"A\"><a id=\"definition\"><v t=\"c\">eleRef{[1 B]}</v></a></e>"
        "<e id=\"B\"><a id=\"definition\"><v t=\"c\">eleRef{[1 A]}</v></a></e>"
        "<e id=\"C\"><a id=\"superPrototypeNodes\"><v t=\"c\">eleRef{[1 A]}</v></a></e>"
        "<e id=\"S\"><v t=\"c\">eleRef{[1 S]}</v></e>";
    struct Case {
        const char* what;
        std::string xml;
    };
    const Case cases[] = {
        {"the store cut short", sample.substr(0, sample.size() - 12)},
        {"the last end tag misspelt", sample.substr(0, sample.rfind("</e>")) + "</x>\n"},
        {"links in a circle, then an open element", linked + "<e id=\"D\"></e></e>"},
        {"links in a circle, then a broken tag", linked + "</e><e id=\"D\" broken></e>"},
        {"an empty superclass list beside the root, then an open element",
         "<e id=\"vornProjectRoot_\"><e id=\"K\"><a id=\"supers\"/></e><e id=\"D\"></e>"},
    };
    for (const auto& c : cases) {
        auto known = documentKnowingAnElement();
        const auto twoWalks = read(*known, c.xml);
        // Dumped from a document of its own: the dump loads the children, which
        // gives an empty "type" to the document it dumps.
        const std::string before = dumpDocument(*emptyDocument());
        auto doc = emptyDocument();
        const std::size_t attributesBefore = doc->attributeCount();
        ElementWatch watch;
        watch.doc = doc.get();
        const auto result = read(*doc, c.xml, &watch);
        EXPECT_FALSE(result.loaded) << c.what;
        EXPECT_NE(result.problem.find("is not well-formed XML"), std::string::npos) << c.what << ": " << result.problem;
        EXPECT_EQ(result.problem, twoWalks.problem) << c.what;
        EXPECT_EQ(doc->attributeCount(), attributesBefore) << c.what << ": not even an empty attribute is left";
        EXPECT_FALSE(doc->childElement(0)) << c.what;
        EXPECT_EQ(doc->elementsByID->count(), 0u) << c.what;
        EXPECT_EQ(dumpDocument(*doc), before) << c.what;
        EXPECT_FALSE(doc->disableSigChange) << c.what;
        EXPECT_FALSE(watch.seen.empty()) << c.what << ": the read had made elements before the fault";
        for (const auto& e : watch.seen) EXPECT_TRUE(e.expired()) << c.what << ": an element of the read lives on: " << (e.lock() ? e.lock()->tag + " " + std::to_string(e.use_count()) : "");
    }
}

TEST(XMLProjectReader, FaultsInTagsAreNamedWithTheirByte)
{
    using namespace std::string_literals;
    const std::string head = "<e id=\"vornProjectRoot_\"><e id=\"R\">";
    struct Case {
        std::string body;
        std::string fault;  // empty: the text is well-formed
        std::string at;     // where the fault is reported: the first place of this text in body
    };
    const Case cases[] = {
        {"<x name=\"a value longer than sixteen bytes, then < here\"/>", "an attribute value holds \"<\"", "\"a value"},
        {"<x name='short<'/>", "an attribute value holds \"<\"", "'short"},
        {"<x name=\"never closed <x/></e></e>", "an attribute value is not closed", "\"never"},
        {"<x name=\"never closed and longer than sixteen bytes", "an attribute value is not closed", "\"never"},
        {"</E>", "the end tag </E> does not match its start tag", "</E>"},
        {"<x\0y></x\0z>"s, "the end tag </x\0z> does not match its start tag"s, "</x"},
        {"<x\0y a='\0'></x\0y>"s, "", ""},
    };
    for (const auto& c : cases) {
        const std::string body = c.fault.empty() ? c.body + "</e></e>" : c.body;
        const std::string xml = head + body;
        auto doc = emptyDocument();
        const auto result = read(*doc, xml);
        if (c.fault.empty()) {
            EXPECT_TRUE(result.loaded) << result.problem;
            EXPECT_EQ(result.problem, "");
            continue;
        }
        EXPECT_FALSE(result.loaded) << c.fault;
        const std::string where = " at byte " + std::to_string(head.size() + c.body.find(c.at)) + ".";
        EXPECT_NE(result.problem.find(": " + c.fault + where), std::string::npos) << result.problem;
    }
}

// A class whose superclass link names a framework: reading a good store registers
// the class with the framework's root; a store broken after that class leaves the
// framework untouched, as the name is looked up only once the whole text is known good.
TEST(XMLProjectReader, ASuperclassNamedInABrokenStoreIsNotLookedUpAmongTheFrameworks)
{
    auto framework = std::make_shared<Document>();
    auto fwRoot = framework->newElementWithCustomID("fw_root");
    framework->addChildElementPrimitive(fwRoot);
    fwRoot->setAttributeValuePrimitive("name", Variant("FwKit"));
    fwRoot->setAttributeValuePrimitive("type", Variant("Project"));
    fwRoot->setAttributeValuePrimitive("scope", Variant("g"));
    auto everyArchitecture = std::make_shared<VornAppCore::VornArray>();
    everyArchitecture->append(Variant("all"));
    fwRoot->setAttributeValuePrimitive("architectures", Variant(everyArchitecture));
    auto frameworks = std::make_shared<VornAppCore::VornArray>();
    frameworks->append(Variant(framework));
    setFrameworkCatalogueAccess({[&] { return frameworks; }, [] { return DocumentPtr(); }});
    struct Uninstall {
        ~Uninstall() { setFrameworkCatalogueAccess({}); }
    } uninstall;

    const std::string store =
        "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"type\"><v>Project</v></a>"
        "<e id=\"K\"><a id=\"name\"><v>K</v></a><a id=\"type\"><v>class</v></a>"
        "<a id=\"superBase\"><v t=\"c\">supCA{[6 strong],[5 FwKit]}</v></a></e>"
        "<e id=\"L\"><a id=\"name\"><v>L</v></a></e>";
    auto good = emptyDocument();
    const auto read1 = read(*good, store + "</e></e>");
    ASSERT_TRUE(read1.loaded) << read1.problem;
    ASSERT_EQ(fwRoot->subClassNodes()->count(), 1) << "the name is found among the frameworks";
    EXPECT_EQ(fwRoot->subClassNodes()->item(0).as<Element>(), good->getElementByID("K"));
    fwRoot->setSubClassNodes(nullptr);

    auto known = documentKnowingAnElement();
    const auto twoWalks = read(*known, store + "</e><e id=\"M\" broken></e>");
    auto doc = emptyDocument();
    const auto result = read(*doc, store + "</e><e id=\"M\" broken></e>");
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.problem, twoWalks.problem);
    EXPECT_NE(result.problem.find("is not well-formed XML"), std::string::npos) << result.problem;
    EXPECT_EQ(fwRoot->subClassNodes()->count(), 0) << "nothing of the broken store reached the framework";
    EXPECT_EQ(doc->elementsByID->count(), 0u);
}

// The reader's scans stop at the zero byte after a store file's text, which must be
// there whichever page the file ends on.
TEST(XMLProjectReader, AStoreFileEndingOnAPagesEdgeIsReadToItsLastByteAndNoFurther)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto folder = std::filesystem::path(::testing::TempDir()) / "vorn_page_edge";
    std::filesystem::create_directories(folder);
    const std::string head = "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"note\"><v>";
    for (const std::size_t size : {2 * page, page - 1, page, page + 1}) {
        // A value of letters up to the file's end: an element never closed, whose
        // last text runs to the edge.
        const std::string store = head + std::string(size - head.size(), 'x');
        const auto file = folder / ("store" + std::to_string(size) + ".xml");
        std::ofstream(file, std::ios::binary) << store;
        ASSERT_EQ(std::filesystem::file_size(file), size);

        std::string error;
        const auto read = VornDocCore::StoreFileBytes::read(file, error);
        ASSERT_TRUE(read) << error;
        ASSERT_EQ(read->bytes(), store);
        EXPECT_EQ(read->bytes().data()[size], '\0') << size << " bytes";

        auto doc = emptyDocument();
        const auto result = VornXMLProjectImporter::importXMLProject(file, *doc);
        EXPECT_FALSE(result.loaded) << size;
        EXPECT_NE(result.problem.find("is not well-formed XML"), std::string::npos) << size << ": " << result.problem;
        EXPECT_EQ(doc->elementsByID->count(), 0u) << size;
    }
    std::filesystem::remove_all(folder);
}

// The hash a store file's bytes are given while they are read, piece by piece, is the
// hash of all of them at once: the one its identity compares with the file on disk.
TEST(XMLProjectReader, AStoreFileReadIsHashedAsAWhole)
{
    const auto folder = std::filesystem::path(::testing::TempDir()) / "vorn_read_hash";
    std::filesystem::create_directories(folder);
    constexpr std::size_t piece = std::size_t(256) << 10;
    for (const std::size_t size : {std::size_t(0), std::size_t(1), piece - 1, piece, piece + 1, 3 * piece + 17}) {
        std::string store(size, 'a');
        for (std::size_t i = 0; i < size; ++i) store[i] = static_cast<char>('a' + (i * 7919 + i / 4093) % 26);
        const auto file = folder / ("store" + std::to_string(size) + ".xml");
        std::ofstream(file, std::ios::binary) << store;

        std::string error;
        const auto read = VornDocCore::StoreFileBytes::read(file, error);
        ASSERT_TRUE(read) << error;
        ASSERT_EQ(read->bytes(), store);
        EXPECT_EQ(read->hash(), VornDocCore::StoreFileIdentity::hashOf(store)) << size << " bytes";
    }
    std::filesystem::remove_all(folder);
}

// A store's bytes live only until the model is built from them and then go back to the
// system, so they are read into new memory: the memory a closed document let go of is
// left for the model that is built next, which would otherwise enter as much anew.
// Under the address checker nothing is kept.
TEST(XMLProjectReader, AStoreFileIsReadBesideTheMemoryAClosedDocumentLetGo)
{
    vorn::giveBackKeptLargeMemory();
    const auto folder = std::filesystem::path(::testing::TempDir()) / "vorn_kept_read";
    std::filesystem::create_directories(folder);
    const std::string store(3 << 20, 'a');
    std::ofstream(folder / "store.xml", std::ios::binary) << store;
    constexpr std::size_t letGoSize = 4 * vorn::largeMemoryUnit;
    char* letGo = vorn::mapLargeMemory(letGoSize);
    ASSERT_NE(letGo, nullptr);
    vorn::keepLargeMemory(letGo, letGoSize);
    {
        std::string error;
        const auto read = VornDocCore::StoreFileBytes::read(folder / "store.xml", error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->bytes(), store);
        EXPECT_EQ(read->bytes().data()[store.size()], '\0');
        if (vorn::largeMemoryIsKept) {
            const bool inLetGo = read->bytes().data() >= letGo && read->bytes().data() < letGo + letGoSize;
            EXPECT_FALSE(inLetGo) << "the bytes were read into the memory kept for the next model";
        }
    }
    char* again = vorn::takeKeptLargeMemory(letGoSize);
    EXPECT_EQ(again, vorn::largeMemoryIsKept ? letGo : nullptr) << "kept whole for the next model";
    vorn::keepLargeMemory(again, letGoSize);
    std::filesystem::remove_all(folder);
    vorn::giveBackKeptLargeMemory();
}

}  // namespace

TEST(XMLProjectReader, WhatStandsAfterTheDocumentRecordIsLeftOutAndSaidToBe)
{
    const std::string record = "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"name\"><v>P</v></a></e></e>";
    const struct {
        const char* name;
        std::string text;
        const char* problem;  // nullptr: nothing to say
    } cases[] = {
        {"an element after it", record + "\n<e id=\"R2\"><a id=\"name\"><v>Lost</v></a></e>\n",
         "an element stands after the document record"},
        {"an element after it inside the wrapper", "<root>" + record + "<e id=\"R2\"/></root>",
         "an element stands after the document record"},
        {"text after it", record + "\nmore text\n", "text stands outside the document record"},
        {"text before it", "stray " + record, "text stands outside the document record"},
        {"a comment, an instruction and blanks after it", record + "\n<!-- a note -->\n<?later on?>\n\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool alreadyKnown : {false, true}) {
            auto doc = emptyDocument();
            // A document that knows elements already reads in two walks.
            if (alreadyKnown) doc->getNewElementByID("known");
            const auto result = read(*doc, c.text);
            ASSERT_TRUE(result.loaded) << result.problem;
            ASSERT_TRUE(doc->root());
            EXPECT_EQ(doc->root()->name(), "P");
            EXPECT_EQ(doc->childElements()->count(), 1);
            if (c.problem) {
                EXPECT_TRUE(contains(result.problem, std::string(c.problem) + ".")) << result.problem;
            } else {
                EXPECT_EQ(result.problem, "");
            }
            doc->dirtyAtoms->clear();
        }
    }
}
} }  // namespace
