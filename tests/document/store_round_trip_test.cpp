// One generated project saved in each of the four stores and opened again gives
// the same tree every time; the package chooses and keeps its stores as it should.

#include <regex>
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "../model/small_tree_fixture.h"
#include "document/project_package.h"
#include "model/value_text_writer.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;

namespace {

using vorn_test::readFile;

std::string randomText(std::mt19937& random)
{
    static const char* const pieces[] = {"a", "Z", "9", " ", "\t", "\r", "\n", "\r\n", "<", ">", "&", "\"", "'",
                                         "{", "}", "[", "]", ",", "\xC3\xA9", "\xE2\x80\xA6", "eleRef", "(", ")"};
    std::string text;
    const int n = static_cast<int>(random() % 12);
    for (int i = 0; i < n; ++i) text += pieces[random() % std::size(pieces)];
    return text;
}

// A project of about count elements whose attributes hold every kind of value the
// stores keep: texts of every awkward kind (blanks only included), Booleans, lists,
// element lists, references to other elements and superclass links.
std::shared_ptr<Document> generatedProject(int count, unsigned seed)
{
    std::mt19937 random(seed);
    auto doc = std::make_shared<Document>();
    doc->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    auto root = doc->newElement();
    doc->addChildElementPrimitive(root);
    root->setAttributeValuePrimitive("name", Variant("Project"));
    root->setAttributeValuePrimitive("type", Variant("Project"));
    root->setAttributeValuePrimitive("scope", Variant("g"));
    std::vector<ElementPtr> all{root};
    static const char* const kinds[] = {"class", "method", "property", "folder", "object", "event"};
    for (int i = 0; i < count; ++i) {
        auto parent = all[random() % all.size()];
        auto e = doc->newElement();
        parent->addChildElementPrimitive(e);
        e->setAttributeValuePrimitive("name", Variant("n" + std::to_string(i) + randomText(random)));
        e->setAttributeValuePrimitive("type", Variant(kinds[random() % std::size(kinds)]));
        if (random() % 3 == 0) e->value()->changeValuePrimitive(Variant("v" + randomText(random)));
        if (random() % 4 == 0) e->setAttributeValuePrimitive("blank", Variant(std::string(1 + random() % 3, ' ')));
        if (random() % 4 == 0) e->setAttributeValuePrimitive("flag", Variant(true));
        if (random() % 3 == 0) e->setAttributeValuePrimitive("code", Variant(randomText(random) + "\r" + randomText(random)));
        if (random() % 5 == 0) {
            auto list = std::make_shared<VornAppCore::VornArray>();
            for (int k = 0, m = static_cast<int>(random() % 4); k < m; ++k) list->append(Variant(randomText(random) + "x"));
            auto inner = std::make_shared<ElementArray>();
            inner->append(Variant("Mac OS X"));
            list->append(Variant(inner));
            e->setAttributeValuePrimitive("list", Variant(list));
        }
        if (random() % 5 == 0) e->setAttributeValuePrimitive("definition", Variant(all[random() % all.size()]));
        if (random() % 6 == 0) {
            auto supers = std::make_shared<ElementArray>();
            supers->append(Variant(std::make_shared<superClassAssociation>(Variant(all[random() % all.size()]),
                                                                          random() % 2 ? "strong" : "weak")));
            e->setAttributeValuePrimitive("supers", Variant(supers));
        }
        all.push_back(e);
    }
    return doc;
}

// The first line where two dumps part, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b)
{
    std::istringstream x(a), y(b);
    std::string l, r;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(x, l));
        const bool moreToo = static_cast<bool>(std::getline(y, r));
        if (!more && !moreToo) return "";
        if (!more || !moreToo || l != r) return "line " + std::to_string(line) + ": [" + l + "] vs [" + r + "]";
    }
}

// Saves the project as a new package of the store type; false when the save fails.
bool savedAs(Document& doc, const std::filesystem::path& package, const char* type)
{
    std::filesystem::create_directories(package);
    doc.file = package;
    doc.projectSaveType = type;
    return saveProject(doc);
}

std::string dumpRoot(Document& doc)
{
    std::string out;
    if (auto root = doc.root()) dump(*root, out);
    return out;
}

TEST(StoreRoundTrip, OneGeneratedProjectComesBackTheSameFromEveryStore)
{
    RecordingNotifier notifier;
    TempDir dir;
    auto source = generatedProject(400, 7);
    const std::string expected = dumpRoot(*source);
    // The SQLite store goes last: its save marks the tree as stored in it.
    const char* const types[] = {"xml", "VornBinaryFormat", "vornDocumentFormat", "database"};
    for (const char* type : types) {
        const auto package = dir.path / (std::string(type) + ".vornproject");
        std::filesystem::create_directories(package);
        source->file = package;
        source->projectSaveType = type;
        ASSERT_TRUE(saveProject(*source)) << type;
        auto reopened = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*reopened, package)) << type;
        EXPECT_EQ(firstDifference(dumpRoot(*reopened), expected), "") << type;
        EXPECT_FALSE(reopened->disableSigChange);
        EXPECT_FALSE(reopened->disableDocumentChanged);
        EXPECT_TRUE(reopened->recordUndoRedo);
    }
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

TEST(StoreRoundTrip, ATreeMadeInMemoryListsEachChildOnceAfterItsFirstSQLiteSave)
{
    RecordingNotifier notifier;
    TempDir dir;
    // Nothing of the tree has been counted yet, as after opening another store.
    auto source = generatedProject(60, 11);
    auto saveAs = [&](const char* type) {
        const auto package = dir.path / (std::string(type) + ".vornproject");
        std::filesystem::create_directories(package);
        source->file = package;
        source->projectSaveType = type;
        EXPECT_TRUE(saveProject(*source)) << type;
        return package;
    };
    const auto xmlPackage = saveAs("xml");
    saveAs("database");
    // Now stored in SQLite, each element reads its rows at its first count; the
    // children already in memory must not be listed a second time.
    auto fromXML = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*fromXML, xmlPackage));
    EXPECT_EQ(firstDifference(dumpRoot(*source), dumpRoot(*fromXML)), "");
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

TEST(StoreRoundTrip, AValueNoStoreCanHoldWholeRefusesTheSaveAndKeepsTheLastOne)
{
    const std::pair<const char*, const char*> stores[] = {{"xml", "database.xml"},
                                                          {"VornBinaryFormat", "database.vbf"},
                                                          {"vornDocumentFormat", "database.vdf"},
                                                          {"database", "database.db"}};
    for (const auto& [type, fileName] : stores) {
        SCOPED_TRACE(type);
        TempDir dir;
        auto doc = generatedProject(20, 5);
        const auto package = dir.path / "L.vornproject";
        ASSERT_TRUE(savedAs(*doc, package, type));
        const std::string expected = dumpRoot(*doc);

        auto loop = std::make_shared<VornAppCore::VornArray>();
        loop->append(Variant("a"));
        loop->append(Variant(loop));
        doc->root()->setAttributeValue("loop", Variant(loop));
        {
            RecordingNotifier notifier;
            EXPECT_FALSE(saveProject(*doc));
            EXPECT_EQ(notifier.messages.size(), 1u);
            const std::string message = notifier.messages.empty() ? std::string() : notifier.messages[0];
            EXPECT_NE(message.find("contains itself"), std::string::npos) << message;
            EXPECT_NE(message.find((package / fileName).string()), std::string::npos) << message;
        }
        loop->removeAll();  // break the circle so the list is freed

        auto reopened = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*reopened, package));
        EXPECT_EQ(firstDifference(dumpRoot(*reopened), expected), "");
    }
}

// Text XML cannot hold (bytes of no UTF-8 character, as an SQLite blob name brings;
// control characters; U+FFFF) is written into the XML store as "?", byte for byte, so
// the file is well-formed XML that other tools read, the save names what it changed,
// and the project opens whole: a coded value keeps its byte counts, and every text XML
// can hold (accents, a tab, a carriage return) comes back as it was.
TEST(StoreRoundTrip, TextXMLCannotHoldIsWrittenAsQuestionMarksNamedAndOpensWhole)
{
    TempDir dir;
    const auto package = dir.path / "X.vornproject";
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "xml";
    ASSERT_TRUE(createNewDocumentAt(*doc, package));
    auto odd = addChild(*doc, doc->root(), "Odd", "class");
    odd->setAttributeValue("comment", Variant(std::string("caf\xC3\xA9 \xFF\xFE tab\t cr\r bell\x07 \xEF\xBF\xBF end")));
    auto list = std::make_shared<VornAppCore::VornArray>();
    list->append(Variant(std::string("in a list \xC3")));
    odd->setAttributeValue("items", Variant(list));
    odd->value()->setData(Variant(std::string("value \x01")));
    RecordingNotifier notifier;
    ASSERT_TRUE(saveProject(*doc));
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_NE(notifier.messages[0].find("the attribute \"comment\" of element " + odd->tag), std::string::npos)
        << notifier.messages[0];
    EXPECT_NE(notifier.messages[0].find("the attribute \"items\""), std::string::npos) << notifier.messages[0];
    EXPECT_NE(notifier.messages[0].find("the value of element " + odd->tag), std::string::npos) << notifier.messages[0];
    const std::string written = readFile(package / "database.xml");
    for (const char* forbidden : {"\xFF", "\xFE", "\x07", "\xEF\xBF\xBF", "\x01"})
        EXPECT_EQ(written.find(forbidden), std::string::npos) << "\"" << forbidden << "\" in the XML";
    // Nor as a character reference, however it is spelled ("&#7;", "&#07;", "&#x7;").
    const std::regex reference("&#(x[0-9A-Fa-f]+|[0-9]+);");
    for (auto at = std::sregex_iterator(written.begin(), written.end(), reference); at != std::sregex_iterator(); ++at) {
        const std::string digits = (*at)[1].str();
        const unsigned long code = digits[0] == 'x' ? std::stoul(digits.substr(1), nullptr, 16) : std::stoul(digits);
        EXPECT_TRUE(code == 9 || code == 10 || code == 13 || (code >= 0x20 && code != 0xFFFE && code != 0xFFFF))
            << "\"" << at->str() << "\" in the XML";
    }
    notifier.messages.clear();

    auto reopened = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*reopened, package));
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    ASSERT_EQ(reopened->root()->childElementCount(), 1);
    const auto kept = reopened->root()->childElement(0);
    EXPECT_EQ(kept->name(), "Odd");
    EXPECT_EQ(kept->attributeValue("comment").toString(), "caf\xC3\xA9 ?? tab\t cr\r bell? ??? end");
    const auto items = kept->attributeValue("items").as<VornAppCore::VornArray>();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->count(), 1);
    EXPECT_EQ(items->item(0).toString(), "in a list ?");
    EXPECT_EQ(kept->value()->data().toString(), "value ?");
    EXPECT_FALSE(std::filesystem::exists(package / "database.xml.damaged"));
}

TEST(StoreRoundTrip, AnElementsOwnFalseZeroAndEmptyListComeBackFromEveryStore)
{
    // Unlike an attribute's, an element's own value is kept whenever it is not nil or
    // an empty text. Numbers are kept as their text in every store.
    const std::vector<std::pair<Variant, std::string>> values = {
        {Variant(false), "c:false"},
        {Variant(0), "s:0"},
        {Variant(std::make_shared<VornAppCore::VornArray>()), "c:array{}"},
        {Variant(std::make_shared<ElementArray>()), "c:eleArray{}"},
    };
    for (const char* type : {"xml", "VornBinaryFormat", "vornDocumentFormat", "database"}) {
        SCOPED_TRACE(type);
        RecordingNotifier notifier;
        TempDir dir;
        auto doc = generatedProject(3, 1);
        std::vector<std::string> ids;
        for (const auto& [value, readBack] : values) {
            auto e = doc->newElement();
            doc->root()->addChildElementPrimitive(e);
            e->value()->changeValuePrimitive(value);
            ids.push_back(e->tag);
        }
        const auto package = dir.path / "V.vornproject";
        std::filesystem::create_directories(package);
        doc->file = package;
        doc->projectSaveType = type;
        ASSERT_TRUE(saveProject(*doc));

        auto reopened = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*reopened, package));
        reopened->root()->childElementCount();
        for (std::size_t i = 0; i < values.size(); ++i) {
            auto e = reopened->getElementByID(ids[i]);
            ASSERT_TRUE(e) << values[i].second;
            EXPECT_EQ(encode(e->value()->data()), values[i].second);
        }
        EXPECT_EQ(notifier.messages, std::vector<std::string>{});
    }
}

TEST(StoreRoundTrip, ATextWhereAListBelongsIsOpenedLookedUpThroughAndSavedAgainAsItWas)
{
    // A damaged store may give any value in a list's place. Opening the project (which
    // reads the imported frameworks) and resolving a superclass by name (which checks
    // the target's lists) read these values, and must keep them as they were read.
    const char* const listNames[] = {"frameworks", "platforms", "architectures", "disabledClasses",
                                     "includedFrameworks"};
    for (const char* type : {"xml", "VornBinaryFormat", "vornDocumentFormat", "database"}) {
        SCOPED_TRACE(type);
        RecordingNotifier notifier;
        TempDir dir;
        auto doc = generatedProject(3, 1);
        auto root = doc->root();
        for (const char* name : listNames) root->setAttributeValuePrimitive(name, Variant(std::string("array{[3 ") + name + "]}"));
        addChild(*doc, root, "Base", "class");
        auto sub = addChild(*doc, root, "Sub", "class");
        sub->setAttributeValuePrimitive("superBase", Variant(std::make_shared<superClassAssociation>(Variant("Base"), "strong")));
        // So may a class's further links.
        sub->setAttributeValuePrimitive("supers", Variant("array{[6 supers]}"));
        const auto package = dir.path / "L.vornproject";
        ASSERT_TRUE(savedAs(*doc, package, type));
        const std::string expected = dumpRoot(*doc);

        auto reopened = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*reopened, package));
        reopened->root()->loadAllMembers();
        // The target's lists read as empty, so the target accepts no class: the link
        // finds nothing, and the values it read stay.
        auto reopenedSub = reopened->getElementByID(sub->tag);
        auto link = reopenedSub->superClassBaseNode();
        ASSERT_TRUE(link);
        EXPECT_EQ(link->resolve(), nullptr);
        // The walks over the class's links read "supers" and change nothing.
        EXPECT_FALSE(reopenedSub->inheritsClassWithName("Base"));
        EXPECT_EQ(reopenedSub->superTreeWeight("", nullptr), 0);
        EXPECT_EQ(reopenedSub->getSuperOfType("Mac OS X"), nullptr);
        EXPECT_EQ(reopenedSub->firstSuperForTarget(nullptr), nullptr);
        EXPECT_EQ(encode(reopenedSub->attributeValueIfAny("supers")), "s:array{[6 supers]}");
        for (const char* name : listNames)
            EXPECT_EQ(encode(reopened->root()->attributeValueIfAny(name)), std::string("s:array{[3 ") + name + "]}")
                << name;
        // Saved again, the package holds the values as they were first written.
        reopened->projectSaveType = type;
        ASSERT_TRUE(saveProject(*reopened));
        auto third = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*third, package));
        EXPECT_EQ(firstDifference(dumpRoot(*third), expected), "");
        EXPECT_EQ(notifier.messages, std::vector<std::string>{});
    }
}

TEST(StoreRoundTrip, ABinaryOnlyPackageLoadsAsXMLAndSavesBesideTheBinaryStore)
{
    RecordingNotifier notifier;
    TempDir dir;
    auto source = generatedProject(30, 3);
    const auto package = dir.path / "B.vornproject";
    std::filesystem::create_directories(package);
    source->file = package;
    source->projectSaveType = "VornBinaryFormat";
    ASSERT_TRUE(saveProject(*source));
    const std::string binary = readFile(package / "database.vbf");

    auto doc = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*doc, package));
    EXPECT_EQ(doc->projectSaveType, "XML");
    doc->root()->setAttributeValue("name", Variant("Renamed"));
    ASSERT_TRUE(saveProject(*doc));
    EXPECT_TRUE(std::filesystem::exists(package / "database.xml"));
    EXPECT_EQ(readFile(package / "database.vbf"), binary);

    auto again = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*again, package));
    EXPECT_EQ(again->projectSaveType, "xml");
    EXPECT_EQ(again->root()->name(), "Renamed");
    EXPECT_EQ(firstDifference(dumpRoot(*again), dumpRoot(*doc)), "");
}

TEST(StoreRoundTrip, LoadingTakesTheFirstOfTheDatabaseXMLBinaryAndValueTextStores)
{
    struct Store {
        const char* type;
        const char* file;
        const char* loadedAs;
    };
    const Store stores[] = {{"database", "database.db", "database"},
                            {"xml", "database.xml", "xml"},
                            {"VornBinaryFormat", "database.vbf", "XML"},
                            {"vornDocumentFormat", "database.vdf", "vornDocumentFormat"}};
    RecordingNotifier notifier;
    TempDir dir;
    const auto package = dir.path / "All.vornproject";
    std::filesystem::create_directories(package);
    // One package holding the four stores, each with a root named after its type.
    for (const Store& store : stores) {
        auto doc = generatedProject(3, 1);
        doc->root()->setAttributeValuePrimitive("name", Variant(store.type));
        doc->file = package;
        doc->projectSaveType = store.type;
        ASSERT_TRUE(saveProject(*doc)) << store.type;
    }
    for (const Store& store : stores) {
        SCOPED_TRACE(store.type);
        {
            auto doc = std::make_shared<Document>();
            ASSERT_TRUE(loadProject(*doc, package));
            EXPECT_EQ(doc->root()->name(), store.type);
            EXPECT_EQ(doc->projectSaveType, store.loadedAs);
        }
        std::filesystem::remove(package / store.file);
    }
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

TEST(StoreRoundTrip, TheSmallTreeAsValueTextStoreIsWrittenTextForText)
{
    TempDir dir;
    auto doc = smalltree::smallTree();
    const auto package = dir.path / "V.vornproject";
    std::filesystem::create_directories(package);
    doc->file = package;
    doc->projectSaveType = "vornDocumentFormat";
    ASSERT_TRUE(saveProject(*doc));
    const std::string text = readFile(package / "database.vdf");
    const auto golden = std::filesystem::path(VORN_TEST_DATA) / "small_tree.vdf";
    if (std::getenv("VORN_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
    EXPECT_EQ(text, readFile(golden));
}

TEST(StoreRoundTrip, ADamagedStoreIsNeitherOpenedNorWrittenOver)
{
    struct Case {
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        {"database.xml", "<e id=\"vornProjectRoot_\"><e id=\"R\">"},
        {"database.vbf", "e\x10"},
    };
    for (const auto& c : cases) {
        RecordingNotifier notifier;
        TempDir dir;
        const auto package = dir.path / "D.vornproject";
        std::filesystem::create_directories(package);
        std::ofstream(package / c.file, std::ios::binary) << c.bytes;
        auto doc = std::make_shared<Document>();
        EXPECT_FALSE(loadProject(*doc, package)) << c.file;
        ASSERT_EQ(notifier.messages.size(), 1u) << c.file;
        EXPECT_NE(notifier.messages[0].find((package / c.file).string()), std::string::npos) << notifier.messages[0];
        EXPECT_FALSE(doc->disableSigChange);
        EXPECT_FALSE(doc->disableDocumentChanged);
        EXPECT_FALSE(saveProject(*doc));
        EXPECT_EQ(readFile(package / c.file), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(package / "database.xml") && std::string(c.file) != "database.xml");
    }
}

}  // namespace
} }  // namespace
