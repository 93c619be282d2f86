// A new project starts with the primitive framework's registry, and a project read
// lazily from SQLite keeps every value when it is saved into another store.

#include <gtest/gtest.h>

#include "document/framework_catalogue.h"
#include "document/project_package.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;

namespace {

struct FreshCatalogue {
    FreshCatalogue() { resetFrameworkCatalogue(); }
    ~FreshCatalogue() { resetFrameworkCatalogue(); }
};

// A framework document whose root has the given name and which knows one element.
std::shared_ptr<Document> frameworkDocument(const std::string& rootName, const std::string& memberId)
{
    auto framework = std::make_shared<Document>();
    framework->projectSaveType = "xml";
    auto root = framework->newElement();
    framework->addChildElementPrimitive(root);
    root->setAttributeValuePrimitive("name", Variant(rootName));
    framework->newElementWithCustomID(memberId);
    return framework;
}

TEST(PackageSetup, ANewProjectTakesOverThePrimitiveFrameworksRegistryUnlessItIsThatPackage)
{
    FreshCatalogue catalogue;
    frameworks->append(Variant(frameworkDocument(primitiveFrameworkName, "typeStructClass")));
    frameworks->append(Variant(frameworkDocument("SomeOtherKit", "otherMember")));

    struct Case {
        std::filesystem::path file;
        bool imports;
    };
    const Case cases[] = {
        {"", true},
        {"/somewhere/My App.vornproject", true},
        {std::filesystem::path("/res") / primitiveFrameworkPackageName, false},
        {"/res/vorn primitive framework.VORNPROJECT", false},
    };
    for (const auto& c : cases) {
        auto doc = std::make_shared<Document>();
        doc->file = c.file;
        setupNewAsDocument(*doc);
        EXPECT_EQ(doc->getElementByID("typeStructClass") != nullptr, c.imports) << c.file;
        EXPECT_EQ(doc->getElementByID("otherMember"), nullptr) << c.file;
        ASSERT_NE(doc->root(), nullptr);
        EXPECT_EQ(doc->root()->name(), "Project");
    }
}

TEST(PackageSetup, ALazilyOpenedSQLiteProjectSavedIntoAnotherStoreKeepsEveryValue)
{
    RecordingNotifier notifier;
    TempDir dir;
    const auto sqlitePackage = dir.path / "lazy.vornproject";
    std::string expected;
    {
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(createNewDocumentAt(*doc, sqlitePackage));
        buildSampleTree(*doc);
        ASSERT_TRUE(saveProject(*doc));
        dump(*doc->root(), expected);
    }
    // (The sample holds a NUL byte, which the XML store refuses. A binary store is saved
    // as XML once opened: its reader takes the NUL byte out, as damage, and says so.)
    std::string withoutNul = expected;
    std::erase(withoutNul, '\0');
    for (const char* type : {"vornDocumentFormat", "VornBinaryFormat"}) {
        const bool binary = std::string(type) == "VornBinaryFormat";
        const auto otherPackage = dir.path / (std::string(type) + ".vornproject");
        std::filesystem::create_directories(otherPackage);
        {
            auto lazy = std::make_shared<Document>();
            ASSERT_TRUE(loadProject(*lazy, sqlitePackage));
            ASSERT_TRUE(lazy->root());
            lazy->file = otherPackage;
            lazy->projectSaveType = type;
            ASSERT_TRUE(saveProject(*lazy)) << type;
        }
        auto reopened = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*reopened, otherPackage)) << type;
        ASSERT_TRUE(reopened->root()) << type;
        std::string got;
        dump(*reopened->root(), got);
        EXPECT_EQ(got, binary ? withoutNul : expected) << type;
        EXPECT_EQ(notifier.messages.size(), binary ? 1u : 0u) << type;
        if (binary && !notifier.messages.empty()) {
            EXPECT_NE(notifier.messages[0].find("NUL byte"), std::string::npos) << notifier.messages[0];
        }
        notifier.messages.clear();
        EXPECT_TRUE(saveProject(*reopened)) << type;
    }
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

}  // namespace
} }  // namespace
