// A superclass link by name that leads back through itself (a member path into a
// class whose members are looked up through that very link) never takes Vorn down:
// whatever store holds it, the project opens with the link taken out and named, the
// rest of the project as it was, and it can be edited and saved.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <utility>

#include "document/project_package.h"
#include "model/super_tree.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;
using vorn_test::readFile;
using vorn_test::writeFile;

namespace {

namespace fs = std::filesystem;

const fs::path corpus = fs::path(VORN_SOURCE_DIR) / "fuzz" / "corpus";

// The project of the reproducers: class T takes "T.X" as its base, class U takes
// "T.Y" (through T, but not back to itself), class V takes T by reference; T and V
// have a method each.
const char* const loopAsValueText =
    "e{[6 root_1],a{[4 type],v{[7 Project]}},a{[4 name],v{[4 Loop]}},a{[13 architectures],v{eleArray{[3 all]}}},"
    "e{[7 class_T],a{[4 type],v{[5 class]}},a{[4 name],v{[1 T]}},a{[9 superBase],v{supCA{[6 strong],[3 T.X]}}},"
    "e{[10 method_run],a{[4 type],v{[6 method]}},a{[4 name],v{[3 run]}},a{[4 code],v{[15 x = 1\rReturn x\r]}}}},"
    "e{[7 class_U],a{[4 type],v{[5 class]}},a{[4 name],v{[1 U]}},a{[9 superBase],v{supCA{[6 strong],[3 T.Y]}}}},"
    "e{[7 class_V],a{[4 type],v{[5 class]}},a{[4 name],v{[1 V]}},"
    "a{[6 supers],v{eleArray{supCA{[6 strong],eleRef{[7 class_T]}}}}},"
    "e{[9 method_go],a{[4 type],v{[6 method]}},a{[4 name],v{[2 go]}},a{[4 code],v{[9 Return 2\r]}}}}}";

// A project of classes C0 … C<count - 1>, each taking "X" of the next class as its base
// ("C1.X"); the last one takes "C0.X" when the links close into a loop.
std::string linkedThroughMembers(int count, bool loop)
{
    std::string text = "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"type\"><v>Project</v></a>"
                       "<a id=\"architectures\"><v t=\"c\">eleArray{[3 all]}</v></a>";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string next = "C" + std::to_string(loop ? (i + 1) % count : i + 1) + ".X";
        text += "<e id=\"C" + n + "\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>C" + n +
                "</v></a><a id=\"superBase\"><v t=\"c\">supCA{[6 strong],[" + std::to_string(next.size()) + " " +
                next + "]}</v></a></e>";
    }
    return text + "</e></e>";
}

superClassAssociationPtr linkNamed(const char* path)
{
    return std::make_shared<superClassAssociation>(Variant(path), "strong");
}

// An empty project named "Loop" for every architecture, its root element given rootId.
std::pair<std::shared_ptr<Document>, ElementPtr> loopProject(const char* rootId)
{
    auto doc = std::make_shared<Document>();
    doc->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    auto root = doc->newElementWithCustomID(rootId);
    doc->addChildElementPrimitive(root);
    root->setAttributeValuePrimitive("type", Variant("Project"));
    root->setAttributeValuePrimitive("name", Variant("Loop"));
    auto architectures = std::make_shared<ElementArray>();
    architectures->append(Variant("all"));
    root->setAttributeValuePrimitive("architectures", Variant(architectures));
    return {doc, root};
}

// A class id named name, made in memory under parent.
ElementPtr addClass(Document& doc, const ElementPtr& parent, const char* id, const char* name)
{
    auto e = doc.newElementWithCustomID(id);
    parent->addChildElementPrimitive(e);
    e->setAttributeValuePrimitive("type", Variant("class"));
    e->setAttributeValuePrimitive("name", Variant(name));
    return e;
}

// Saves the project made in memory as a package in the store saveType, nothing left to save.
void saveInto(Document& doc, const fs::path& package, const char* saveType)
{
    fs::create_directories(package);
    doc.file = package;
    doc.projectSaveType = saveType;
    ASSERT_TRUE(saveProject(doc)) << saveType;
    doc.dirtyAtoms->clear();
}

// The same project through the model, saved as an SQLite store.
void saveLoopAsSQLite(const fs::path& package)
{
    const auto made = loopProject("root_1");
    const std::shared_ptr<Document> doc = made.first;
    const ElementPtr root = made.second;
    auto add = [&](const ElementPtr& parent, const char* id, const char* type, const char* name) {
        auto e = doc->newElementWithCustomID(id);
        parent->addChildElementPrimitive(e);
        e->setAttributeValuePrimitive("type", Variant(type));
        e->setAttributeValuePrimitive("name", Variant(name));
        return e;
    };
    auto t = add(root, "class_T", "class", "T");
    t->setAttributeValuePrimitive("superBase", Variant(linkNamed("T.X")));
    add(t, "method_run", "method", "run")->setAttributeValuePrimitive("code", Variant("x = 1\rReturn x\r"));
    add(root, "class_U", "class", "U")->setAttributeValuePrimitive("superBase", Variant(linkNamed("T.Y")));
    auto v = add(root, "class_V", "class", "V");
    auto supers = std::make_shared<ElementArray>();
    supers->append(Variant(std::make_shared<superClassAssociation>(Variant(t), "strong")));
    v->setAttributeValuePrimitive("supers", Variant(supers));
    add(v, "method_go", "method", "go")->setAttributeValuePrimitive("code", Variant("Return 2\r"));
    doc->file = package;
    doc->projectSaveType = "database";
    ASSERT_TRUE(saveProject(*doc));
    doc->dirtyAtoms->clear();
}

struct LoopStore {
    const char* name;
    const char* storeName;
    std::function<void(const fs::path& package)> make;
};

const std::vector<LoopStore>& loopStores()
{
    static const std::vector<LoopStore> all = {
        {"XML", "database.xml",
         [](const fs::path& p) { writeFile(p / "database.xml", readFile(corpus / "xml_reader" / "superclass_loop_through_member.xml")); }},
        {"binary", "database.vbf",
         [](const fs::path& p) {
             writeFile(p / "database.vbf", readFile(corpus / "binary_reader" / "superclass_loop_through_member.vbf"));
         }},
        {"value text", "database.vdf", [](const fs::path& p) { writeFile(p / "database.vdf", loopAsValueText); }},
        {"SQLite", "database.db", saveLoopAsSQLite},
    };
    return all;
}

std::string linkText(Element& e, const char* attribute)
{
    auto link = e.attributeValueIfAny(attribute).as<superClassAssociation>();
    return link ? link->value.toString() : std::string("(none)");
}

std::string codeOf(Element& cls, const char* method)
{
    auto m = cls.elementByName(method);
    return m ? m->attributeValueIfAny("code").toString() : std::string("(no method)");
}

}  // namespace

TEST(SuperclassLoop, EveryStoreOpensWithTheLoopTakenOutAndNamedAndTheRestWholeEditableAndSaveable)
{
    for (const auto& store : loopStores()) {
        SCOPED_TRACE(store.name);
        TempDir dir;
        const fs::path package = dir.path / "Loop.vornproject";
        fs::create_directories(package);
        store.make(package);

        RecordingNotifier notifier;
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        auto root = doc->root();
        ASSERT_TRUE(root);
        // As the project window lists the classes.
        auto t = root->elementByName("T"), u = root->elementByName("U"), v = root->elementByName("V");
        ASSERT_TRUE(t && u && v);

        ASSERT_EQ(notifier.messages.size(), 1u);
        const std::string& message = notifier.messages.front();
        EXPECT_TRUE(contains(message, "the superclass link \"T.X\" of the element class_T leads back to itself"))
            << message;
        EXPECT_TRUE(contains(message, package.string())) << message;
        EXPECT_EQ(linkText(*t, "superBase"), "(none)");
        // The rest stands as stored: a link through T that does not lead back, a link
        // by reference, and the methods with their code.
        EXPECT_EQ(linkText(*u, "superBase"), "T.Y");
        ASSERT_EQ(v->supersForEditing()->count(), 1);
        EXPECT_EQ(v->supersForEditing()->item(0).as<superClassAssociation>()->resolve(), t);
        EXPECT_EQ(codeOf(*t, "run"), "x = 1\rReturn x\r");
        EXPECT_EQ(codeOf(*v, "go"), "Return 2\r");
        EXPECT_TRUE(v->inheritsClassWithName("T"));

        t->elementByName("run")->setAttributeValue("code", Variant("x = 2\r"));
        notifier.messages.clear();
        ASSERT_TRUE(saveProject(*doc));
        EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
        doc->dirtyAtoms->clear();
        doc.reset();

        auto again = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*again, package));
        auto root2 = again->root();
        ASSERT_TRUE(root2);
        auto t2 = root2->elementByName("T"), u2 = root2->elementByName("U");
        ASSERT_TRUE(t2 && u2);
        EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
        EXPECT_EQ(linkText(*t2, "superBase"), "(none)");
        EXPECT_EQ(linkText(*u2, "superBase"), "T.Y");
        EXPECT_EQ(codeOf(*t2, "run"), "x = 2\r");
        again->dirtyAtoms->clear();
    }
}

TEST(SuperclassLoop, TwoLoopsAreNamedInTheOrderTheProjectKnowsItsElementsWhateverTheOrderOfTheirRecords)
{
    // Class A refers to class Q before Q's record comes, so the project knows Q before
    // P; P and Q each take a base through themselves. The first problem named is Q's,
    // as for a project whose every element is looked at in the order it is known.
    const std::string text =
        "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"type\"><v>Project</v></a>"
        "<a id=\"architectures\"><v t=\"c\">eleArray{[3 all]}</v></a>"
        "<e id=\"class_A\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>A</v></a>"
        "<a id=\"friend\"><v t=\"c\">eleRef{[7 class_Q]}</v></a></e>"
        "<e id=\"class_P\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>P</v></a>"
        "<a id=\"superBase\"><v t=\"c\">supCA{[6 strong],[3 P.X]}</v></a></e>"
        "<e id=\"class_Q\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>Q</v></a>"
        "<a id=\"superBase\"><v t=\"c\">supCA{[6 strong],[3 Q.X]}</v></a></e>"
        "</e></e>";
    TempDir dir;
    const fs::path package = dir.path / "Loops.vornproject";
    fs::create_directories(package);
    writeFile(package / "database.xml", text);

    RecordingNotifier notifier;
    auto doc = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*doc, package));
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_TRUE(contains(notifier.messages.front(),
                         "is damaged: the superclass link \"Q.X\" of the element class_Q leads back to itself. 1 more"))
        << notifier.messages.front();
    ASSERT_TRUE(doc->root());
    for (const char* name : {"P", "Q"}) {
        auto cls = doc->root()->elementByName(name);
        ASSERT_TRUE(cls) << name;
        EXPECT_EQ(linkText(*cls, "superBase"), "(none)") << name;
    }
    doc->dirtyAtoms->clear();
}

TEST(SuperclassLoop, LinksThatLeadBackOnlyThroughEachOtherLoseOneLinkAndKeepTheOther)
{
    // A takes "B.X" and B takes "A.Y": taking out either link ends the loop.
    const std::string text =
        "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"type\"><v>Project</v></a>"
        "<a id=\"architectures\"><v t=\"c\">eleArray{[3 all]}</v></a>"
        "<e id=\"A\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>A</v></a>"
        "<a id=\"supers\"><v t=\"c\">eleArray{supCA{[4 weak],[3 B.X]}}</v></a></e>"
        "<e id=\"B\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>B</v></a>"
        "<a id=\"superBase\"><v t=\"c\">supCA{[6 strong],[3 A.Y]}</v></a></e></e></e>";
    auto doc = std::make_shared<Document>();
    const auto result = VornXMLProjectImporter::importXMLProjectText(text, "loop.xml", *doc);
    ASSERT_TRUE(result.loaded);
    EXPECT_TRUE(contains(result.problem, "leads back to itself")) << result.problem;
    EXPECT_FALSE(contains(result.problem, "more problem")) << result.problem;
    auto a = doc->getElementByID("A"), b = doc->getElementByID("B");
    const int linksLeft = a->supersForEditing()->count() + (b->attributeValueIfAny("superBase").isNil() ? 0 : 1);
    EXPECT_EQ(linksLeft, 1);
    doc->dirtyAtoms->clear();
}

TEST(SuperclassLoop, AChainOfLinksThroughMemberPathsToNothingOpensWholeAndFindsNothingWithoutGoingTooDeep)
{
    // Each class takes a class of the next one as its base: resolving the first link
    // leads through every other one, and the last names a class that is not there.
    constexpr int classes = 100;
    const std::string text = linkedThroughMembers(classes, false);
    auto doc = std::make_shared<Document>();
    const auto result = VornXMLProjectImporter::importXMLProjectText(text, "chain.xml", *doc);
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(doc->root()->childElementCount(), classes);
    auto first = doc->getElementByID("C0")->superClassBaseNode();
    EXPECT_EQ(first->resolve(), nullptr);
    EXPECT_FALSE(first->leadsBackToItself());
    EXPECT_FALSE(contains(result.problem, "too many to follow")) << result.problem;
    doc->dirtyAtoms->clear();
}

namespace {

// A project of classes C0 … C<count - 1>, each with a class X of its own and, when
// pathLinks, taking the X of the next class as its base ("C1.X"), or the next class
// itself by name otherwise; the last class takes none and defines the method "run".
// Before them stands class L, whose base "L.Y" leads back to itself.
std::string chainProject(int count, bool pathLinks)
{
    std::string text = "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"type\"><v>Project</v></a>"
                       "<a id=\"architectures\"><v t=\"c\">eleArray{[3 all]}</v></a>"
                       "<e id=\"L\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>L</v></a>"
                       "<a id=\"superBase\"><v t=\"c\">supCA{[6 strong],[3 L.Y]}</v></a></e>";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "<e id=\"C" + n + "\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>C" + n + "</v></a>";
        if (i + 1 < count) {
            const std::string next = "C" + std::to_string(i + 1) + (pathLinks ? ".X" : "");
            text += "<a id=\"superBase\"><v t=\"c\">supCA{[6 strong],[" + std::to_string(next.size()) + " " + next +
                    "]}</v></a>";
        } else {
            text += "<e id=\"run\"><a id=\"type\"><v>method</v></a><a id=\"name\"><v>run</v></a>"
                    "<a id=\"role\"><v>definition</v></a></e>";
        }
        text += "<e id=\"X" + n + "\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>X</v></a></e></e>";
    }
    return text + "</e></e>";
}

}  // namespace

TEST(SuperclassLoop, ALongChainOfLinksThroughMemberPathsResolvesEveryLinkAndStillCutsTheLoop)
{
    constexpr int classes = 200;
    auto doc = std::make_shared<Document>();
    const auto result = VornXMLProjectImporter::importXMLProjectText(chainProject(classes, true), "chain.xml", *doc);
    ASSERT_TRUE(result.loaded);
    EXPECT_TRUE(contains(result.problem, "the superclass link \"L.Y\" of the element L leads back to itself"))
        << result.problem;
    EXPECT_FALSE(contains(result.problem, "more problem")) << result.problem;
    EXPECT_TRUE(doc->getElementByID("L")->attributeValueIfAny("superBase").isNil() ||
                doc->getElementByID("L")->attributeValueIfAny("superBase").toString().empty());
    // Resolved from the far end first, then from the near one: each link finds the
    // X of the class it names, however deep the links it leads through.
    for (int i = classes - 2; i >= 0; i -= 37) {
        auto link = doc->getElementByID("C" + std::to_string(i))->superClassBaseNode();
        ASSERT_TRUE(link);
        EXPECT_EQ(link->resolve(), doc->getElementByID("X" + std::to_string(i + 1))) << i;
    }
    for (int i = 0; i + 1 < classes; ++i) {
        auto link = doc->getElementByID("C" + std::to_string(i))->superClassBaseNode();
        ASSERT_TRUE(link);
        EXPECT_EQ(link->resolve(), doc->getElementByID("X" + std::to_string(i + 1))) << i;
    }
    doc->dirtyAtoms->clear();
}

TEST(SuperclassLoop, AChainOfFiftySuperclassesByNameHandsTheLastOnesMethodToTheFirst)
{
    constexpr int classes = 50;
    auto doc = std::make_shared<Document>();
    const auto result = VornXMLProjectImporter::importXMLProjectText(chainProject(classes, false), "chain.xml", *doc);
    ASSERT_TRUE(result.loaded);
    auto first = doc->getElementByID("C0");
    EXPECT_TRUE(first->inheritsClassWithName("C49"));
    VornArray tree;
    first->superTreeBuild(tree, "", nullptr);
    EXPECT_EQ(tree.count(), classes - 1);
    // As the class browser lists its members: the method of the last class is among them.
    auto run = first->elementByName("run");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->role(), "handler");
    EXPECT_EQ(run->definition(), doc->getElementByID("run"));
    doc->dirtyAtoms->clear();
}

TEST(SuperclassLoop, ALoopOfLinksThroughMemberPathsIsCutOnceAndNamedHoweverLong)
{
    // Each class takes "X" of the next as its base and has none of its own, so each
    // lookup goes on through the next link; the last class takes "C0.X".
    for (const int classes : {40, 70, 300}) {
        SCOPED_TRACE(classes);
        auto doc = std::make_shared<Document>();
        const auto result =
            VornXMLProjectImporter::importXMLProjectText(linkedThroughMembers(classes, true), "loop.xml", *doc);
        ASSERT_TRUE(result.loaded);
        EXPECT_TRUE(contains(result.problem, "the superclass link \"C1.X\" of the element C0 leads back to itself"))
            << result.problem;
        EXPECT_FALSE(contains(result.problem, "more problem")) << result.problem;
        EXPECT_FALSE(contains(result.problem, "too many")) << result.problem;
        int linksLeft = 0;
        for (int i = 0; i < classes; ++i)
            if (doc->getElementByID("C" + std::to_string(i))->attributeValueIfAny("superBase").as<superClassAssociation>())
                ++linksLeft;
        EXPECT_EQ(linksLeft, classes - 1);
        doc->dirtyAtoms->clear();
    }
}

TEST(SuperclassLoop, AMemberWhoseSuperclassIsItsOwnClassIsHandedOnOnceAndNotInsideItsOwnHandler)
{
    // A's member Inner takes A as its superclass; B inherits A. Inner's handler in B
    // takes A's members, Inner among them: that handler would hold another, and so on.
    const std::string text =
        "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"type\"><v>Project</v></a>"
        "<a id=\"architectures\"><v t=\"c\">eleArray{[3 all]}</v></a>"
        "<e id=\"A\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>A</v></a>"
        "<e id=\"Inner\"><a id=\"type\"><v>method</v></a><a id=\"name\"><v>Inner</v></a>"
        "<a id=\"role\"><v>definition</v></a>"
        "<a id=\"superBase\"><v t=\"c\">supCA{[6 strong],eleRef{[1 A]}}</v></a></e></e>"
        "<e id=\"B\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>B</v></a>"
        "<a id=\"supers\"><v t=\"c\">eleArray{supCA{[WEAK],[1 A]}}</v></a></e></e></e>";
    for (const char* manner : {"4 weak", "6 strong"}) {
        SCOPED_TRACE(manner);
        std::string project = text;
        project.replace(project.find("[WEAK]"), 6, std::string("[") + manner + "]");
        auto doc = std::make_shared<Document>();
        const auto result = VornXMLProjectImporter::importXMLProjectText(project, "own.xml", *doc);
        ASSERT_TRUE(result.loaded);
        doc->root()->loadAllMembers();
        auto b = doc->getElementByID("B");
        ASSERT_EQ(b->childElementCount(), 1);
        auto handler = b->childElement(0);
        EXPECT_EQ(handler->definition(), doc->getElementByID("Inner"));
        EXPECT_EQ(handler->childElementCount(), 0);
        doc->dirtyAtoms->clear();
    }
}

namespace {

// A takes "B.Inner" as its base, B's supers hold C, B's class Inner takes "C.X" and C
// takes "A.Inner": looking up A's link goes through B's supers into C, whose link
// looks through A's own. Made in memory and saved in the store saveType.
void saveLoopThroughMemberPaths(const fs::path& package, const char* saveType)
{
    const auto made = loopProject("R");
    const std::shared_ptr<Document> doc = made.first;
    const ElementPtr root = made.second;
    addClass(*doc, root, "A", "A")->setAttributeValuePrimitive("superBase", Variant(linkNamed("B.Inner")));
    auto b = addClass(*doc, root, "B", "B");
    auto supers = std::make_shared<ElementArray>();
    supers->append(Variant(linkNamed("C")));
    b->setAttributeValuePrimitive("supers", Variant(supers));
    addClass(*doc, b, "B_Inner", "Inner")->setAttributeValuePrimitive("superBase", Variant(linkNamed("C.X")));
    addClass(*doc, root, "C", "C")->setAttributeValuePrimitive("superBase", Variant(linkNamed("A.Inner")));
    saveInto(*doc, package, saveType);
}

// The texts of an element's links by name: its base link, then "supers".
std::string linkTexts(Element& e)
{
    std::string texts = linkText(e, "superBase");
    if (auto list = e.storedList("supers"))
        for (const Variant& item : *list)
            if (auto link = item.as<superClassAssociation>()) texts += " " + link->value.toString();
    return texts;
}

}  // namespace

TEST(SuperclassLoop, ALoopThroughMemberPathsGetsOneVerdictFromEveryStoreInEveryOrderOfReading)
{
    // The classes, in the orders the user may open them: the project window lists the
    // top level, and the class browser opens one class before another.
    const std::vector<std::vector<std::string>> orders = {{"A", "B", "B.Inner", "C"}, {"C", "B.Inner", "B", "A"}};
    for (const char* store : {"xml", "VornBinaryFormat", "vornDocumentFormat", "database"})
        for (const auto& order : orders) {
            SCOPED_TRACE(std::string(store) + " from " + order.front());
            TempDir dir;
            const fs::path package = dir.path / "Loop.vornproject";
            saveLoopThroughMemberPaths(package, store);

            RecordingNotifier notifier;
            auto doc = std::make_shared<Document>();
            ASSERT_TRUE(loadProject(*doc, package));
            std::map<std::string, std::string> links;
            for (const std::string& path : order) {
                ElementPtr e = doc->root();
                std::stringstream segments(path);
                for (std::string segment; e && std::getline(segments, segment, '.');) e = e->elementByName(segment);
                ASSERT_TRUE(e) << path;
                links[path] = linkTexts(*e);
            }
            // Inner's link comes first on the loop it leads back through (Inner, C, A,
            // Inner): it is taken out; the others are kept as stored.
            EXPECT_EQ(links, (std::map<std::string, std::string>{
                                 {"A", "B.Inner"}, {"B", "(none) C"}, {"B.Inner", "(none)"}, {"C", "A.Inner"}}));
            std::string all;
            for (const std::string& m : notifier.messages) all += m + "\n";
            EXPECT_TRUE(contains(all, "the superclass link \"C.X\" of the element B_Inner leads back to itself")) << all;
            EXPECT_FALSE(contains(all, "\"A.Inner\" of the element C leads back")) << all;
            // Once Inner's link is out, C's finds nothing, as a link naming something
            // missing: it is kept, and no word is said of it.
            EXPECT_FALSE(contains(all, "\"A.Inner\" of the element C")) << all;
            EXPECT_FALSE(contains(all, "more problem")) << all;
            EXPECT_TRUE(contains(all, package.string())) << all;
            doc->dirtyAtoms->clear();
        }
}

namespace {

// A takes "B.Missing" as its base, though B holds no member of that name; B's class
// Inner takes "C.X" strongly and C takes "A.Y": looking up A's link reads B's members,
// and no lookup of any link passes through its own. Made in memory and saved in the
// store saveType.
void saveLinksNamingNothing(const fs::path& package, const char* saveType)
{
    const auto made = loopProject("R");
    const std::shared_ptr<Document> doc = made.first;
    const ElementPtr root = made.second;
    addClass(*doc, root, "A", "A")->setAttributeValuePrimitive("superBase", Variant(linkNamed("B.Missing")));
    const ElementPtr b = addClass(*doc, root, "B", "B");
    addClass(*doc, b, "B_Inner", "Inner")->setAttributeValuePrimitive("superBase", Variant(linkNamed("C.X")));
    addClass(*doc, root, "C", "C")->setAttributeValuePrimitive("superBase", Variant(linkNamed("A.Y")));
    saveInto(*doc, package, saveType);
}

}  // namespace

TEST(SuperclassLoop, LinksThatNameNothingAreKeptInEveryStoreThoughReadingOneReadsTheOthers)
{
    // A store that reads a class's members as a lookup asks for them reads Inner while
    // A's link is looked up; that is no loop of A's.
    for (const char* store : {"xml", "VornBinaryFormat", "vornDocumentFormat", "database"}) {
        SCOPED_TRACE(store);
        TempDir dir;
        const fs::path package = dir.path / "Links.vornproject";
        saveLinksNamingNothing(package, store);

        RecordingNotifier notifier;
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        std::map<std::string, std::string> links;
        for (const std::string path : {"A", "B.Inner", "C"}) {
            ElementPtr e = doc->root();
            std::stringstream segments(path);
            for (std::string segment; e && std::getline(segments, segment, '.');) e = e->elementByName(segment);
            ASSERT_TRUE(e) << path;
            links[path] = linkTexts(*e);
        }
        EXPECT_EQ(links, (std::map<std::string, std::string>{{"A", "B.Missing"}, {"B.Inner", "C.X"}, {"C", "A.Y"}}));
        std::string all;
        for (const std::string& m : notifier.messages) all += m + "\n";
        EXPECT_FALSE(contains(all, "leads back")) << all;
        doc->dirtyAtoms->clear();
    }
}

namespace {

// Classes C0 … C<count - 1>, each with a class X of its own, each but the last taking
// the X of the next class as its base ("C1.X"); made in memory and saved in the store
// saveType.
void saveForwardChain(const fs::path& package, const char* saveType, int count)
{
    const auto made = loopProject("R");
    const std::shared_ptr<Document> doc = made.first;
    const ElementPtr root = made.second;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        auto c = doc->newElementWithCustomID("C" + n);
        root->addChildElementPrimitive(c);
        c->setAttributeValuePrimitive("type", Variant("class"));
        c->setAttributeValuePrimitive("name", Variant("C" + n));
        if (i + 1 < count)
            c->setAttributeValuePrimitive(
                "superBase", Variant(std::make_shared<superClassAssociation>(
                                 Variant("C" + std::to_string(i + 1) + ".X"), "strong")));
        auto x = doc->newElementWithCustomID("X" + n);
        c->addChildElementPrimitive(x);
        x->setAttributeValuePrimitive("type", Variant("class"));
        x->setAttributeValuePrimitive("name", Variant("X"));
    }
    saveInto(*doc, package, saveType);
}

}  // namespace

TEST(SuperclassLoop, AForwardChainLongerThanLinksMayNestResolvesWholeFromEveryStoreInEveryOrderOfReading)
{
    // Each link leads through every link after it, far past how deep resolutions may
    // nest: no link of it is damage, whichever class is read first.
    constexpr int classes = 200;
    for (const char* store : {"xml", "VornBinaryFormat", "vornDocumentFormat", "database"})
        for (const bool nearEndFirst : {true, false}) {
            SCOPED_TRACE(std::string(store) + (nearEndFirst ? " from C0" : " from the far end"));
            TempDir dir;
            const fs::path package = dir.path / "Chain.vornproject";
            saveForwardChain(package, store, classes);

            RecordingNotifier notifier;
            auto doc = std::make_shared<Document>();
            ASSERT_TRUE(loadProject(*doc, package));
            // Each resolved by itself, as a class browser asks for one class's base.
            std::vector<int> asked = {0, 1, 63, 64, 65, 130, classes - 2};
            if (!nearEndFirst) std::reverse(asked.begin(), asked.end());
            for (const int i : asked) {
                const std::string n = std::to_string(i);
                ElementPtr c = doc->root()->elementByName("C" + n);
                ASSERT_TRUE(c) << n;
                auto link = c->superClassBaseNode();
                ASSERT_TRUE(link) << n;
                ElementPtr found = link->resolve();
                ASSERT_TRUE(found) << n;
                EXPECT_EQ(found->id(), "X" + std::to_string(i + 1));
                EXPECT_FALSE(link->leadsBackToItself()) << n;
                std::vector<std::string> named;
                EXPECT_EQ(c->cutSuperclassLoops(&named), std::vector<std::string>()) << n;
                EXPECT_EQ(named, std::vector<std::string>()) << n;
            }
            std::string all;
            for (const std::string& m : notifier.messages) all += m + "\n";
            EXPECT_EQ(all, "");
            doc->dirtyAtoms->clear();
        }
}

// A chain of 20,000 classes, each taking the next by name, under a class with an event,
// opened from the store and shown as the element browser expands "Project": each class's
// first refresh runs inside the hand-on of the one above it, and the refreshes follow
// one another (the sanitizer build's stack holds none as deep as the chain). Every
// class gets the event's handler.
TEST(SuperclassLoop, AChainOf20000ClassesUnderOneWithAnEventOpensAndShowsEveryClassItsHandler)
{
    constexpr int classes = 20000;
    for (const char* store : {"xml", "VornBinaryFormat"}) {
        SCOPED_TRACE(store);
        TempDir dir;
        const fs::path package = dir.path / "Chain.vornproject";
        {
            const auto [doc, root] = loopProject("R");
            for (int i = 0; i < classes; ++i) {
                const std::string n = std::to_string(i);
                const ElementPtr c = addClass(*doc, root, ("C" + n).c_str(), ("C" + n).c_str());
                if (i + 1 < classes)
                    c->setAttributeValuePrimitive("superBase", Variant(linkNamed(("C" + std::to_string(i + 1)).c_str())));
            }
            const ElementPtr fired = doc->newElementWithCustomID("Fired");
            doc->getElementByID("C" + std::to_string(classes - 1))->addChildElementPrimitive(fired);
            fired->setAttributeValuePrimitive("type", Variant("event"));
            fired->setAttributeValuePrimitive("name", Variant("Fired"));
            fired->setAttributeValuePrimitive("role", Variant("definition"));
            saveInto(*doc, package, store);
        }

        RecordingNotifier notifier;
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        const ElementPtr root = doc->root();
        {
            const SuperTreeMemoScope shared;
            for (std::int32_t i = 0, n = root->childElementCount(); i < n; ++i) root->childElement(i)->childElementCount();
        }
        for (int i = 0; i + 1 < classes; i += 997) {
            SCOPED_TRACE(i);
            const ElementPtr handler = doc->getElementByID("C" + std::to_string(i))->elementByName("Fired");
            ASSERT_TRUE(handler);
            EXPECT_EQ(handler->definition()->id(), "Fired");
        }
        EXPECT_EQ(notifier.messages, std::vector<std::string>());
        doc->dirtyAtoms->clear();
    }
}

// A loop too long for a walk on the call stack, as the user's store holds it: the first
// open names it and keeps one damaged copy; the save that follows stores the project
// without the link taken out, so every later open is whole and copies nothing.
TEST(SuperclassLoop, ALongLoopIsCutAtTheFirstOpenAndTheSavedProjectOpensWholeAfter)
{
    TempDir dir;
    const fs::path package = dir.path / "Loop.vornproject";
    fs::create_directories(package);
    writeFile(package / "database.xml", readFile(corpus / "store_round_trip" / "superclass_loop_of_70_links.xml"));
    for (int opening = 0; opening < 3; ++opening) {
        SCOPED_TRACE(opening);
        RecordingNotifier notifier;
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        std::string all;
        for (const std::string& m : notifier.messages) all += m + "\n";
        if (opening == 0) {
            EXPECT_TRUE(contains(all, "the superclass link \"C1.X\" of the element C0 leads back to itself")) << all;
            EXPECT_TRUE(contains(all, "the damaged parts were left out")) << all;
        } else {
            EXPECT_EQ(all, "");
        }
        EXPECT_FALSE(contains(all, "kept as it is")) << all;
        EXPECT_TRUE(fs::exists(package / "database.xml.damaged"));
        EXPECT_FALSE(fs::exists(package / "database.xml.damaged-2"));
        EXPECT_EQ(linkText(*doc->getElementByID("C0"), "superBase"), "(none)");
        EXPECT_EQ(linkText(*doc->getElementByID("C69"), "superBase"), "C0.X");
        if (opening == 0) {
            ASSERT_TRUE(saveProject(*doc));
        }
        doc->dirtyAtoms->clear();
    }
}

namespace {

// A takes "B.Inner" as its base and B takes "A": looking up Inner in B goes through A's
// own link. A class Inner is there all the same, out of the lookup's reach: held only by
// D, a subclass of B, or held by A for another platform than the active target's.
void saveLinkNamingSomethingOutOfReach(const fs::path& package, const char* saveType, bool throughSubclass)
{
    const auto made = loopProject("R");
    const std::shared_ptr<Document> doc = made.first;
    const ElementPtr root = made.second;
    auto platforms = [](const char* platform) {
        auto list = std::make_shared<ElementArray>();
        list->append(Variant(platform));
        return Variant(list);
    };
    root->setAttributeValuePrimitive("platforms", platforms("Mac OS X"));
    auto add = [&](const ElementPtr& parent, const char* id, const char* name, const char* base) {
        auto e = doc->newElementWithCustomID(id);
        parent->addChildElementPrimitive(e);
        e->setAttributeValuePrimitive("type", Variant("class"));
        e->setAttributeValuePrimitive("name", Variant(name));
        if (base) e->setAttributeValuePrimitive("superBase", Variant(linkNamed(base)));
        return e;
    };
    auto a = add(root, "A", "A", "B.Inner");
    add(root, "B", "B", "A");
    if (throughSubclass)
        add(add(root, "D", "D", "B"), "D_Inner", "Inner", nullptr);
    else
        add(a, "A_Inner", "Inner", nullptr)->setAttributeValuePrimitive("platforms", platforms("Apple iOS"));
    saveInto(*doc, package, saveType);
}

}  // namespace

// A link that finds nothing because what it names is out of its lookup's reach (held
// only by a subclass, or left out by the active target) names something missing, not a
// loop: it keeps its text through opening and saving in every store, and is named.
TEST(SuperclassLoop, ALinkNamingSomethingOutOfItsLookupsReachIsKeptAndNamedInEveryStore)
{
    for (const bool throughSubclass : {true, false})
        for (const char* store : {"xml", "VornBinaryFormat", "vornDocumentFormat", "database"}) {
            SCOPED_TRACE(std::string(store) + (throughSubclass ? ", held by a subclass" : ", left out by the target"));
            TempDir dir;
            const fs::path package = dir.path / "Reach.vornproject";
            saveLinkNamingSomethingOutOfReach(package, store, throughSubclass);
            for (int opening = 0; opening < 2; ++opening) {
                RecordingNotifier notifier;
                auto doc = std::make_shared<Document>();
                ASSERT_TRUE(loadProject(*doc, package));
                auto a = doc->root() ? doc->root()->elementByName("A") : nullptr;
                ASSERT_TRUE(a);
                EXPECT_EQ(linkText(*a, "superBase"), "B.Inner");
                std::string all;
                for (const std::string& m : notifier.messages) all += m + "\n";
                EXPECT_TRUE(contains(all, "the superclass link \"B.Inner\" of the element A finds nothing")) << all;
                EXPECT_TRUE(contains(all, "left out by the active target or held only by a subclass")) << all;
                EXPECT_FALSE(contains(all, "leads back")) << all;
                EXPECT_FALSE(contains(all, "damaged")) << all;
                EXPECT_FALSE(fs::exists(package / (std::string(storeFileName(store)) + ".damaged")));
                // Saved with an edit, the link stays as it was.
                a->setAttributeValue("comment", Variant("edited " + std::to_string(opening)));
                ASSERT_TRUE(saveProject(*doc));
                doc->dirtyAtoms->clear();
            }
        }
}

namespace {

// The link the inspector's "Add" makes, still without a name, held by the project itself
// and by a class beside a link that resolves.
void saveEmptyLinks(const std::filesystem::path& package, const char* saveType)
{
    const auto made = loopProject("R");
    const std::shared_ptr<Document> doc = made.first;
    const ElementPtr root = made.second;
    auto weakEmpty = [] { return Variant(std::make_shared<superClassAssociation>(Variant(std::string()), "weak")); };
    auto rootSupers = std::make_shared<ElementArray>();
    rootSupers->append(weakEmpty());
    root->setAttributeValuePrimitive("supers", Variant(rootSupers));
    addClass(*doc, root, "A", "A");
    auto b = addClass(*doc, root, "B", "B");
    auto supers = std::make_shared<ElementArray>();
    supers->append(weakEmpty());
    supers->append(Variant(linkNamed("A")));
    b->setAttributeValuePrimitive("supers", Variant(supers));
    saveInto(*doc, package, saveType);
}

}  // namespace

// A link with no name yet names nothing: it is no loop and no damage, whatever store
// holds it, and stays as it was through opening and saving.
TEST(SuperclassLoop, ALinkWithAnEmptyNameIsALinkToNothingInEveryStore)
{
    for (const char* store : {"xml", "VornBinaryFormat", "vornDocumentFormat", "database"}) {
        SCOPED_TRACE(store);
        TempDir dir;
        const fs::path package = dir.path / "Empty.vornproject";
        saveEmptyLinks(package, store);
        for (int opening = 0; opening < 2; ++opening) {
            RecordingNotifier notifier;
            auto doc = std::make_shared<Document>();
            ASSERT_TRUE(loadProject(*doc, package));
            ASSERT_TRUE(doc->root());
            auto b = doc->root()->elementByName("B");
            ASSERT_TRUE(b);
            std::string all;
            for (const std::string& m : notifier.messages) all += m + "\n";
            EXPECT_EQ(all, "");
            EXPECT_FALSE(fs::exists(package / (std::string(storeFileName(store)) + ".damaged")));
            EXPECT_EQ(linkTexts(*doc->root()), "(none) ");
            EXPECT_EQ(linkTexts(*b), "(none)  A");
            EXPECT_TRUE(b->inheritsClassWithName("A"));
            auto empty = doc->root()->listForReading("supers")->item(0).as<superClassAssociation>();
            ASSERT_TRUE(empty);
            EXPECT_EQ(empty->resolve(), nullptr);
            EXPECT_FALSE(empty->leadsBackToItself());
            b->setAttributeValue("comment", Variant("edited " + std::to_string(opening)));
            ASSERT_TRUE(saveProject(*doc));
            doc->dirtyAtoms->clear();
        }
    }
}

namespace {

enum class LoopShape { PlainNames, MemberPaths, Mixed };

// Classes C0 … C<count - 1>, each taking the next (the last taking C0) as its base: by
// its plain name, by a member path into it ("C1.X", which no class holds), or the two
// by turns. Made in memory and saved in the store saveType.
std::string loopLinkText(LoopShape shape, int i, int count)
{
    const bool path = shape == LoopShape::MemberPaths || (shape == LoopShape::Mixed && i % 2 == 1);
    return "C" + std::to_string((i + 1) % count) + (path ? ".X" : "");
}

void saveLoopOfShape(const fs::path& package, const char* saveType, LoopShape shape, int count)
{
    const auto made = loopProject("R");
    for (int i = 0; i < count; ++i) {
        const std::string n = "C" + std::to_string(i);
        addClass(*made.first, made.second, n.c_str(), n.c_str())
            ->setAttributeValuePrimitive("superBase", Variant(linkNamed(loopLinkText(shape, i, count).c_str())));
    }
    saveInto(*made.first, package, saveType);
}

}  // namespace

// A loop of superclass links gets one verdict whatever its shape and length, from every
// store, at every open: a link taken out is named once as damage; a link kept is named
// in no message, and a store whose links were all kept leaves no damaged copy behind.
TEST(SuperclassLoop, ALoopOfAnyShapeGetsOneVerdictAtEveryOpenAndAKeptLinkIsNoDamage)
{
    struct Shape {
        const char* name;
        std::function<void(const fs::path&, const char*)> save;
        std::vector<std::pair<std::string, std::string>> links;  // the path to each class holding one, its text
    };
    auto loopOf = [](const char* name, LoopShape shape, int count) {
        Shape made{name, [shape, count](const fs::path& p, const char* store) { saveLoopOfShape(p, store, shape, count); }, {}};
        for (int i = 0; i < count; ++i) made.links.emplace_back("C" + std::to_string(i), loopLinkText(shape, i, count));
        return made;
    };
    const std::vector<Shape> shapes = {
        loopOf("3 plain names", LoopShape::PlainNames, 3),
        loopOf("70 plain names", LoopShape::PlainNames, 70),
        loopOf("3 member paths", LoopShape::MemberPaths, 3),
        loopOf("70 member paths", LoopShape::MemberPaths, 70),
        loopOf("3 mixed", LoopShape::Mixed, 3),
        loopOf("70 mixed", LoopShape::Mixed, 70),
        {"through a member class and supers", saveLoopThroughMemberPaths,
         {{"A", "B.Inner"}, {"B", "C"}, {"B.Inner", "C.X"}, {"C", "A.Inner"}}},
    };
    for (const Shape& shape : shapes)
        for (const char* store : {"xml", "VornBinaryFormat", "vornDocumentFormat", "database"}) {
            SCOPED_TRACE(std::string(shape.name) + " in " + store);
            TempDir dir;
            const fs::path package = dir.path / "Loop.vornproject";
            shape.save(package, store);
            std::vector<std::string> verdicts;
            for (int opening = 0; opening < 2; ++opening) {
                SCOPED_TRACE(opening);
                RecordingNotifier notifier;
                auto doc = std::make_shared<Document>();
                ASSERT_TRUE(loadProject(*doc, package));
                std::string verdict;
                std::vector<std::pair<std::string, bool>> judged;  // each link's words, whether it was kept
                for (const auto& [path, text] : shape.links) {
                    ElementPtr e = doc->root();
                    std::stringstream segments(path);
                    for (std::string segment; e && std::getline(segments, segment, '.');) e = e->elementByName(segment);
                    ASSERT_TRUE(e) << path;
                    const std::string held = " " + linkTexts(*e) + " ";
                    const bool kept = contains(held, " " + text + " ");
                    judged.emplace_back("\"" + text + "\" of the element " + e->tag, kept);
                    verdict += path + (kept ? " keeps " : " lost ") + text + "\n";
                }
                std::string all;
                for (const std::string& m : notifier.messages) all += m + "\n";
                bool anyCut = false;
                for (const auto& [words, kept] : judged) {
                    if (kept) {
                        EXPECT_FALSE(contains(all, words)) << all;
                    } else {
                        anyCut = true;
                        const std::string damage = words + " leads back to itself";
                        const std::size_t at = all.find(damage);
                        EXPECT_NE(at, std::string::npos) << damage << "\n" << all;
                        if (at != std::string::npos) {
                            EXPECT_EQ(all.find(damage, at + 1), std::string::npos) << all;
                        }
                    }
                }
                if (!anyCut) {
                    EXPECT_EQ(all, "");
                }
                const fs::path copy = package / (std::string(storeFileName(store)) + ".damaged");
                EXPECT_EQ(fs::exists(copy), anyCut && std::string(store) != "database");
                EXPECT_FALSE(fs::exists(package / (std::string(storeFileName(store)) + ".damaged-2")));
                verdicts.push_back(verdict);
                doc->dirtyAtoms->clear();
            }
            EXPECT_EQ(verdicts[0], verdicts[1]);
        }
}
} }  // namespace
