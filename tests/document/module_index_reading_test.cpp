// A project read from the XML or binary store has its module member index made when
// the index is first used: reading asks the tree nothing and writes nothing into it,
// and the index then answers as if every member had been entered as it was read.

#include <gtest/gtest.h>

#include "document/binary_project_reader.h"
#include "model/binary_store.h"
#include "model/xml_store.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;

namespace {

std::shared_ptr<Document> storeDocument(const std::string& saveType)
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = saveType;
    doc->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    return doc;
}

// A member made with its id, name and type only (no "isGroup", no "role").
ElementPtr member(Document& doc, const ElementPtr& parent, const std::string& name, const std::string& type)
{
    auto e = doc.newElementWithCustomID("id_" + name);
    e->setAttributeValuePrimitive("name", Variant(name));
    e->setAttributeValuePrimitive("type", Variant(type));
    parent->addChildElementPrimitive(e);
    return e;
}

// Project > class C [m1, folder F [m2, group G [m3]], m4, class Inner [i1]], class D [d1].
std::shared_ptr<Document> sampleProject()
{
    auto doc = storeDocument("xml");
    auto root = member(*doc, doc, "Project", "project");
    auto c = member(*doc, root, "C", "class");
    member(*doc, c, "m1", "method");
    auto f = member(*doc, c, "F", "folder");
    member(*doc, f, "m2", "method");
    auto g = member(*doc, f, "G", "item");
    g->setAttributeValuePrimitive("isGroup", Variant(true));
    member(*doc, g, "m3", "property");
    member(*doc, c, "m4", "method");
    auto inner = member(*doc, c, "Inner", "class");
    member(*doc, inner, "i1", "method");
    auto d = member(*doc, root, "D", "class");
    member(*doc, d, "d1", "method");
    return doc;
}

std::string memberNames(Element& module)
{
    std::string out;
    const std::int32_t n = module.moduleChildCount();
    for (std::int32_t i = 0; i < n; ++i) {
        if (i) out += ",";
        auto m = module.moduleChild(i);
        out += m ? m->name() : "<nil>";
    }
    return out;
}

std::int32_t found(Element& module, const std::string& type, const std::string& name)
{
    return module.moduleElementGrid().getAllInCategoryWithName(type, name)->count();
}

// Every attribute name of every element, so that a read that wrote into the tree shows.
void attributeNames(Element& e, std::string& out)
{
    out += e.tag + ":";
    e.forEachAttribute([&](const std::string& name, const Variant&) { out += name + ","; });
    out += "\n";
    const std::int32_t n = e.childElementCount();
    for (std::int32_t i = 0; i < n; ++i) attributeNames(*e.childElement(i), out);
}

struct StoreCase {
    const char* name;
    bool binary;
};

class ReadStore : public ::testing::TestWithParam<StoreCase> {
protected:
    std::shared_ptr<Document> read()
    {
        source_ = sampleProject();
        auto doc = storeDocument(GetParam().binary ? "binary" : "xml");
        if (GetParam().binary) {
            std::string bytes;
            EXPECT_TRUE(binaryStoreBytes(*source_, bytes));
            const auto result = importBinaryProjectBytes(bytes, "test.vbf", *doc, nullptr);
            EXPECT_TRUE(result.loaded) << result.problem;
            EXPECT_EQ(result.problem, "");
        } else {
            std::string xml;
            EXPECT_TRUE(xmlStoreText(*source_, xml));
            const auto result = VornXMLProjectImporter::importXMLProjectText(xml, "test.xml", *doc, nullptr);
            EXPECT_TRUE(result.loaded) << result.problem;
            EXPECT_EQ(result.problem, "");
        }
        return doc;
    }

    static ElementPtr byId(Document& doc, const std::string& name) { return doc.getElementByID("id_" + name); }

    std::shared_ptr<Document> source_;
};

TEST_P(ReadStore, ReadingWritesNothingIntoTheTreeAndTheIndexAnswersInTheOrderRead)
{
    auto doc = read();
    std::string written, readBack;
    attributeNames(*source_->root(), written);
    attributeNames(*doc->root(), readBack);
    EXPECT_EQ(readBack, written);
    EXPECT_FALSE(doc->attributeHas("isGroup"));

    auto c = byId(*doc, "C");
    // What lies inside a folder or group is a member of the class, entered before
    // the folder or group itself; the inner class keeps its own member.
    EXPECT_EQ(memberNames(*c), "m1,m2,m3,G,F,m4,Inner");
    EXPECT_EQ(memberNames(*byId(*doc, "F")), "");
    EXPECT_EQ(memberNames(*byId(*doc, "Inner")), "i1");
    EXPECT_EQ(memberNames(*byId(*doc, "D")), "d1");
    EXPECT_EQ(memberNames(*doc->root()), "C,D");
    EXPECT_EQ(found(*c, "PROPERTY", "M3"), 1);
    EXPECT_EQ(found(*c, "method", "i1"), 0);
    EXPECT_EQ(found(*doc->root(), "class", "d"), 1);

    // Using the index asked and wrote nothing either.
    std::string afterUse;
    attributeNames(*doc->root(), afterUse);
    EXPECT_EQ(afterUse, written);
}

TEST_P(ReadStore, EditsBeforeTheIndexIsFirstUsedShowInIt)
{
    auto doc = read();
    auto c = byId(*doc, "C");
    auto d = byId(*doc, "D");
    byId(*doc, "m3")->setName("renamed");
    c->removeChildElement(byId(*doc, "m4"), false);
    d->addChildElement(byId(*doc, "m1"), false);
    auto extra = doc->newElement();
    extra->setAttributeValuePrimitive("name", Variant("extra"));
    extra->setAttributeValuePrimitive("type", Variant("method"));
    byId(*doc, "F")->addChildElement(extra, false);

    EXPECT_EQ(memberNames(*c), "m2,renamed,G,F,Inner,extra");
    EXPECT_EQ(found(*c, "property", "m3"), 0);
    EXPECT_EQ(found(*c, "property", "renamed"), 1);
    EXPECT_EQ(found(*c, "method", "m4"), 0);
    EXPECT_EQ(found(*c, "method", "m1"), 0);
    EXPECT_EQ(found(*c, "method", "extra"), 1);
    EXPECT_EQ(memberNames(*d), "d1,m1");
    EXPECT_EQ(found(*d, "method", "m1"), 1);

    // Once made, the index follows later edits as before.
    byId(*doc, "m2")->setName("again");
    EXPECT_EQ(found(*c, "method", "m2"), 0);
    EXPECT_EQ(found(*c, "method", "again"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, ReadStore, ::testing::Values(StoreCase{"xml", false}, StoreCase{"binary", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleIndex, ChildrenAppendedAfterTheIndexWasMadeEnterItAtItsNextUse)
{
    auto doc = storeDocument("xml");
    auto root = member(*doc, doc, "Project", "project");
    auto c = member(*doc, root, "C", "class");
    member(*doc, c, "a", "method");
    EXPECT_EQ(memberNames(*c), "a");

    // As a reader places them: linked first, then appended.
    for (const char* name : {"b", "c"}) {
        auto e = doc->newElementWithCustomID(std::string("id_") + name);
        e->setAttributeValuePrimitive("name", Variant(name));
        e->setAttributeValuePrimitive("type", Variant("method"));
        e->setParentLink(c->selfAsWeakRef(), c.get());
        c->appendStoredChild(e, *doc);
        EXPECT_EQ(found(*c, "method", name), 1);
    }
    EXPECT_EQ(memberNames(*c), "a,b,c");
    EXPECT_EQ(found(*c, "method", "b"), 1) << "entered once however often the index is used";
}

}  // namespace
} }  // namespace
