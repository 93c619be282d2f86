#pragma once

// What the package tests share: a temporary folder, a recording notifier, a
// project tree with every kind of value, and a canonical dump of a tree.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../model/small_tree_fixture.h"
#include "document/project_package.h"
#include "document/xml_project_reader.h"
#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "foundation/vorn_array.h"
#include "foundation/vorn_object_counter.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/sqlite_store.h"
#include "model/super_class_association.h"
#include "model/value_text_writer.h"
#include "recording_notifier.h"
#include "tests/foundation/temp_folder.h"

namespace storetest {

using namespace VornDocCore;
using vorn::Variant;

using TempDir = vorn_test::TempFolder;
using vorn_test::RecordingNotifier;

// Whether a message holds part (a file's name, say).
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The small tree saved as a package in the store saveType.
inline std::filesystem::path savedSmallTree(const std::filesystem::path& package, const char* saveType)
{
    auto doc = smalltree::smallTree();
    std::filesystem::create_directories(package);
    doc->file = package;
    doc->projectSaveType = saveType;
    EXPECT_TRUE(saveProject(*doc)) << saveType;
    return package;
}

// Makes the store's own connection refuse, as a full disk would, every row a save adds
// to the element table of elementId; an empty id lets the saves write again. (A store
// holding checks or triggers of its own is damage, never written.)
inline void refuseRowsAddedTo(Document& doc, const std::string& elementId)
{
    static std::string refused;
    refused = ProjectDatabase::tableName(elementId);
    sqlite3* connection = SqliteStore::of(doc)->database().connection().getHandle();
    if (elementId.empty()) {
        sqlite3_set_authorizer(connection, nullptr, nullptr);
        return;
    }
    sqlite3_set_authorizer(
        connection,
        [](void*, int action, const char* table, const char*, const char*, const char*) {
            return action == SQLITE_INSERT && table && vorn::equalsIgnoreCase(table, refused) ? SQLITE_DENY : SQLITE_OK;
        },
        nullptr);
}

inline ElementPtr addChild(Document& doc, const ElementPtr& parent, const std::string& name, const std::string& type)
{
    auto e = doc.newElement();
    parent->addChildElement(e, false);
    e->setAttributeValue("name", Variant(name));
    e->setAttributeValue("type", Variant(type));
    return e;
}

// A project root with classes, methods and attributes holding texts (quotes, CR,
// bytes of every kind, an empty text), Booleans, lists, element lists, nested
// lists, counted bags, superclass links and element references.
inline ElementPtr buildSampleTree(Document& doc)
{
    auto root = doc.root();
    if (!root) {
        root = doc.newElement();
        doc.addChildElement(root, false);
        root->setAttributeValue("name", Variant("Project"));
        root->setAttributeValue("type", Variant("Project"));
    }
    auto base = addChild(doc, root, "Base'Class\"", "class");
    auto sub = addChild(doc, root, "Sub", "class");
    auto method = addChild(doc, sub, "run", "method");
    method->setAttributeValue("code", Variant(std::string("x = \"it's\"\r  y = 1\r") + std::string(1, '\0') + "end"));
    method->setAttributeValue("empty", Variant(""));
    method->setAttributeValue("flag", Variant(true));
    method->setAttributeValue("off", Variant(false));
    auto platforms = std::make_shared<ElementArray>();
    platforms->append(Variant("Mac OS X"));
    platforms->append(Variant("Apple iOS"));
    sub->setAttributeValue("platforms", Variant(platforms));
    auto list = std::make_shared<VornAppCore::VornArray>();
    list->append(Variant("a"));
    auto inner = std::make_shared<VornAppCore::VornArray>();
    inner->append(Variant("b'c"));
    list->append(Variant(inner));
    list->append(Variant(base));
    sub->setAttributeValue("mixed", Variant(list));
    auto link = std::make_shared<superClassAssociation>(Variant(base), "strong");
    auto supers = std::make_shared<ElementArray>();
    supers->append(Variant(link));
    sub->setAttributeValue("supers", Variant(supers));
    sub->setAttributeValue("definition", Variant(base));
    auto bag = std::make_shared<VornAppCore::VornObjectCounter>();
    bag->addObject(Variant("x"));
    bag->addObject(Variant("x"));
    sub->setAttributeValue("counts", Variant(bag));
    sub->value()->setData(Variant("the class's own value"));
    addChild(doc, base, "deep'child", "property");
    return root;
}

inline std::string encode(const Variant& v)
{
    if (v.isNil()) return "nil";
    if (v.isText()) return "s:" + std::string(v.text());
    if (auto e = v.as<Element>()) return "ref:" + e->tag;
    // Counts come back as texts from value text; the bag's own text form is canonical.
    if (auto bag = v.as<VornAppCore::VornObjectCounter>()) return "bag:" + bag->toString();
    FileBuilderUnit w;
    w.writeVariant(v);
    return "c:" + w.stringStream;
}

// Every attribute (sorted by name ignoring case), the value and the children, in
// order, of the element and its subtree; read through the model, so a stored
// project is loaded as the dump walks.
inline void dump(Element& e, std::string& out, int depth = 0)
{
    const std::string indent(depth * 2, ' ');
    out += indent + "element " + e.tag + " = " + encode(e.value()->data()) + "\n";
    e.loadAttributes();
    std::vector<std::pair<std::string, std::string>> atts;
    std::vector<std::string> names;
    e.forEachAttribute([&](const std::string& name, const Variant&) { names.push_back(name); });
    for (const std::string& name : names) {
        const Variant value = e.attributeValueIfAny(name);
        // Empty values are not stored: nil, "", false and empty lists look alike.
        if (DataHolder::isEmptyValue(value)) continue;
        atts.emplace_back(vorn::lowerAscii(name), encode(value));
    }
    std::sort(atts.begin(), atts.end());
    for (auto& [k, v] : atts) out += indent + "  @" + k + " = " + v + "\n";
    const auto n = e.childElementCount();
    for (int i = 0; i < n; ++i) dump(*e.childElement(i), out, depth + 1);
}

// How many attribute nodes the subtree has made; a store read makes none.
inline int attributeNodesMade(Element& e)
{
    int made = 0;
    e.forEachMadeAttributeNode([&](const AttributePtr&) { ++made; });
    const auto n = e.childElementCount();
    for (int i = 0; i < n; ++i) made += attributeNodesMade(*e.childElement(i));
    return made;
}

inline std::string dumpDocument(Document& doc)
{
    std::string out;
    dump(doc, out);
    return out;
}

// A store nested deeper than the readers allow loads, says so, and keeps exactly the
// allowed levels (each level the first child of the one above).
template <class ImportResult>
void expectCutAtTheNestingLimit(const ImportResult& result, Document& doc)
{
    ASSERT_TRUE(result.loaded);
    EXPECT_NE(result.problem.find("nested deeper than"), std::string::npos) << result.problem;
    int levels = 0;
    for (auto e = doc.root(); e; e = e->childElement(0)) ++levels;
    EXPECT_EQ(levels, maxStoreNesting);
}

// The package opened into a new document; a failed open fails the test.
inline std::shared_ptr<Document> opened(const std::filesystem::path& package)
{
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(loadProject(*doc, package)) << package;
    return doc;
}

// The names of the project root's children as the package holds them.
inline std::vector<std::string> classesIn(const std::filesystem::path& package)
{
    auto doc = opened(package);
    std::vector<std::string> names;
    if (auto root = doc->root())
        for (int i = 0; i < root->childElementCount(); ++i) names.push_back(root->childElement(i)->name());
    return names;
}

inline bool holds(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace storetest
