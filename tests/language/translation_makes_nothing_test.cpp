// Translating a method reads what its members declare (parameters, return types,
// data types), some of which only inherited handlers would hold: the handlers of
// the element kinds' type structures and of superclasses, made when an element's
// children are first listed. Translation makes none of them, and writes what it
// writes when every one of them has been made.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "document/project_package.h"
#include "foundation/ci_text.h"
#include "project_fixture.h"
#include "tests/foundation/temp_folder.h"

namespace { namespace VORN_UNITY_ID {

namespace {

using namespace vorn_test;
using VornDocCore::ElementPtr;

// Calls with and without declared parameters, return types, properties, a class
// method, a raised event and an argument passed by reference.
const char* const methodBody = "Dim s As String\r"
                               "Dim c As Counter\r"
                               "s = describe\r"
                               "reset\r"
                               "total = sum(1, total)\r"
                               "count = count + 1\r"
                               "title = s\r"
                               "c = Counter.shared\r"
                               "other.title = title\r"
                               "frame = Counter.defaultFrame\r"
                               "items.addObject(entry)\r"
                               "RaiseEvent Changed(total, s)\r"
                               "return";
// The label's handler: its object's superclass is a framework class.
const char* const handlerBody = "title = describe\r"
                                "reset";

struct Translated {
    std::string text;
    std::vector<Posting> postings;
};

Translated translate(const std::shared_ptr<RecordingDocument>& document, const ElementPtr& counter,
                     const ElementPtr& run, const ElementPtr& label, const ElementPtr& refresh)
{
    document->postings.clear();
    Translated out;
    out.text = VornCodeCore::VornBasicCodeParser(run, methodBody, counter, nullptr, nullptr)
                   .retrieveBlock("method")
                   ->getObjC();
    out.text += VornCodeCore::VornBasicCodeParser(refresh, handlerBody, counter, label, nullptr)
                    .retrieveBlock("method")
                    ->getObjC();
    out.postings = document->postings;
    return out;
}

// The tree as the browser lists it, one line an element: depth, type, name, role.
std::string treeOf(const ElementPtr& e, int depth = 0)
{
    std::string out = std::string(std::size_t(depth), ' ') + e->type() + " " + e->name() + " " + e->role() + "\n";
    const std::int32_t n = e->childElementCount();
    for (std::int32_t i = 0; i < n; ++i) out += treeOf(e->childElement(i), depth + 1);
    return out;
}

std::size_t elementCount(const std::shared_ptr<RecordingDocument>& document)
{
    return std::size_t(document->elementsByID->count());
}

// The ids of the elements the document knows: those made and, of a store read as
// needed, those read so far.
std::set<std::string> idsOf(const std::shared_ptr<RecordingDocument>& document)
{
    std::set<std::string> ids;
    for (const std::string& key : document->elementsByID->keys()) ids.insert(key);
    return ids;
}

// What the fixture translates to with every inherited member made first, and the
// tree it then has.
struct MadeFirst {
    Translated translated;
    std::string tree;
    MadeFirst()
    {
        FixtureProject project;
        project.root->loadAllMembers();
        translated = translate(project.document, project.counter, project.run, project.label, project.refresh);
        tree = treeOf(project.root);
    }
};

const MadeFirst& madeFirst()
{
    static const MadeFirst made;
    return made;
}

}  // namespace

TEST(TranslationMakesNothing, TranslatingMakesNoInheritedMemberAndWritesWhatTheMadeOnesGive)
{
    FixtureProject project;
    const std::size_t before = elementCount(project.document);
    const bool unsaved = project.document->hasUnsavedChanges();
    const Translated translated =
        translate(project.document, project.counter, project.run, project.label, project.refresh);
    EXPECT_EQ(elementCount(project.document), before);
    EXPECT_EQ(translated.text, madeFirst().translated.text);
    EXPECT_EQ(translated.postings, madeFirst().translated.postings);
    EXPECT_EQ(project.document->hasUnsavedChanges(), unsaved);
    // Listing the children afterwards makes the same handlers, in the same places.
    EXPECT_EQ(treeOf(project.root), madeFirst().tree);
    EXPECT_GT(elementCount(project.document), before);
}

class TranslationOfAReopenedProject : public testing::TestWithParam<const char*> {};

TEST_P(TranslationOfAReopenedProject, MakesNoElementAndWritesTheSameText)
{
    vorn_test::TempFolder folder;
    const auto package = folder.path / "Reopened.vornproject";
    std::set<std::string> saved;
    {
        FixtureProject project;
        saved = idsOf(project.document);
        // The document is the package's project root, as in a new project.
        project.document->setAttributeValuePrimitive("id", vorn::Variant("vornProjectRoot_"));
        project.document->tag = "vornProjectRoot_";
        project.document->file = package;
        project.document->projectSaveType = GetParam();
        ASSERT_TRUE(vorn::FileItem(package).createAsFolder());
        ASSERT_TRUE(VornDocCore::saveProject(*project.document));
    }
    auto document = std::make_shared<RecordingDocument>();
    ASSERT_TRUE(VornDocCore::loadProject(*document, package));
    // Found as the translator finds a method's children: nothing is listed.
    auto child = [](const ElementPtr& parent, const char* name) {
        return parent ? parent->childOrInheritedByName(name).child : nullptr;
    };
    const ElementPtr counter = child(document->root(), "Counter"), run = child(counter, "run"),
                     label = child(counter, "label"), refresh = child(label, "refresh");
    ASSERT_TRUE(counter && run && label && refresh);
    const Translated translated = translate(document, counter, run, label, refresh);
    // Every element there is now was read from the store.
    const std::set<std::string> known = idsOf(document);
    EXPECT_TRUE(std::includes(saved.begin(), saved.end(), known.begin(), known.end()));
    EXPECT_EQ(translated.text, madeFirst().translated.text);
    EXPECT_EQ(translated.postings, madeFirst().translated.postings);
    EXPECT_FALSE(document->hasUnsavedChanges());
    EXPECT_EQ(treeOf(document->root()), madeFirst().tree);
}

INSTANTIATE_TEST_SUITE_P(Stores, TranslationOfAReopenedProject, testing::Values("xml", "database"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "xml" ? "XML" : "SQLite";
                         });
} }  // namespace
