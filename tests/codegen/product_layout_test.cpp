/*
 * Runs the compiler on a fixture target and checks which items end up in the product folder on the
 * desktop. Each test shapes the project, calls compile, then compares the whole folder tree with
 * an exact set, so an extra item fails as surely as a missing one. Postings gathered in the
 * document show whether a compile went through quietly or refused. The framework catalogue is
 * shared by the whole process, so whatever a test adds must be reset afterwards.
 */
#include <gtest/gtest.h>

#include <set>

#include "build_fixtures.h"
#include "codegen/product_plist.h"
#include "document/framework_catalogue.h"
#include "document/sdk_catalogue.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
namespace fs = std::filesystem;
using Tree = std::set<std::string>;

namespace {

struct ProductLayout : ::testing::Test, BuildFixture {
    fs::path product = desktop / "Demo.app";

    // Every item below a folder, relative, folders ending in "/".
    static Tree tree(const fs::path& folder)
    {
        // The set sorts the names, so comparisons don't depend on the order in which the file
        // system lists them.
        Tree items;
        for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
            std::string rel = fs::relative(it->path(), folder).string();
            // is_directory follows links, so the second check is needed for a link to a folder to
            // be listed without the slash.
            if (it->is_directory() && !it->is_symlink()) rel += "/";
            items.insert(rel);
        }
        return items;
    }

    // An element standing for a file or folder of the project, under parent.
    ElementPtr fileElement(const ElementPtr& parent, const std::string& name, const fs::path& file)
    {
        auto e = element(name, "file");
        e->file = file;
        parent->addChildElementPrimitive(e);
        return e;
    }
    // Without this reset, frameworks registered by one test would still be in the catalogue for
    // the next.
    void TearDown() override { VornDocCore::resetFrameworkCatalogue(); }
};

TEST_F(ProductLayout, MacProductsOfEveryTypeUseTheFlatLayoutWithResourcesInfoPlist)
{
    // All four types compile into the same folder, so each later round also has to replace the
    // product of the round before.
    for (const char* type : {"Application", "Bundle", "Framework", "Library"}) {
        SCOPED_TRACE(type);
        set("productType", Variant(type));
        compiler->compile(target, true);
        ASSERT_TRUE(doc->postings.empty());
        EXPECT_EQ(tree(product), (Tree{"Frameworks/", "Resources/", "Resources/Info.plist"}));
        EXPECT_EQ(readFile(product / "Resources" / "Info.plist"), VornCodeCore::Infoplist(target));
        // The tree above holds no "Demo": only the place chosen for the executable is checked, as
        // these runs leave no such file.
        EXPECT_EQ(compiler->executableLocation, product / "Demo");
        EXPECT_EQ(compiler->product.path(), product);
    }
}

TEST_F(ProductLayout, IOSProductsKeepEverythingInTheProductFolder)
{
    target->setAttributeValuePrimitive("platforms", Variant(listOf({"Apple iOS"})));
    const fs::path picture = scratch.path / "art" / "icon.png";
    writeFile(picture, "png");
    auto folder = element("Art", "folder");
    root->addChildElementPrimitive(folder);
    fileElement(folder, "icon", picture);
    // The list holds the id of the folder element, not of the picture; the file to copy comes from
    // its child.
    target->copyIntoResourcesForEditing()->append(Variant(folder->id()));

    compiler->compile(target, true);
    ASSERT_TRUE(doc->postings.empty());
    EXPECT_EQ(tree(product), (Tree{"info.plist", "icon.png"}));
    EXPECT_EQ(compiler->executableLocation, product / "Demo");
}

TEST_F(ProductLayout, AnEarlierProductIsEmptiedAndAnythingElseOnTheDesktopStays)
{
    writeFile(product / "Contents" / "old.txt", "old");
    writeFile(product / "stale", "old");
    // This name begins with "Demo.app", so clearing by prefix instead of by exact path would
    // delete it.
    writeFile(desktop / "Demo.app.txt", "someone else's");
    compiler->compile(target, true);
    EXPECT_EQ(tree(product), (Tree{"Frameworks/", "Resources/", "Resources/Info.plist"}));
    EXPECT_EQ(readFile(desktop / "Demo.app.txt"), "someone else's");
}

TEST_F(ProductLayout, AFileOrLinkInTheProductsPlaceIsReportedAndLeftAlone)
{
    const fs::path elsewhere = scratch.path / "elsewhere";
    writeFile(elsewhere / "precious.txt", "keep");
    fs::create_directories(desktop);
    // A check that followed the link would see a folder here and empty the user's own files
    // through it.
    fs::create_directory_symlink(elsewhere, product);
    compiler->compile(target, true);
    ASSERT_EQ(doc->postings.size(), 1u);
    EXPECT_EQ(doc->postings[0].message,
              "The product cannot be made: '" + product.string() + "' is in the way and is not a folder.");
    EXPECT_EQ(readFile(elsewhere / "precious.txt"), "keep");
    // The refusal must come before any process is started.
    EXPECT_TRUE(runner->started.empty());

    // Cleared so that the count below belongs to the second compile alone.
    doc->postings.clear();
    // Removes the link itself, not the folder it leads to, and frees the path for a plain file.
    fs::remove(product);
    writeFile(product, "a file");
    compiler->compile(target, true);
    ASSERT_EQ(doc->postings.size(), 1u);
    EXPECT_EQ(readFile(product), "a file");
}

TEST_F(ProductLayout, ResourcesAreTheFilesOfTheChosenElementsDirectChildren)
{
    const fs::path art = scratch.path / "art";
    writeFile(art / "icon.png", "png");
    writeFile(art / "sounds" / "ding.aiff", "aiff");
    writeFile(art / "deep.txt", "deep");
    auto folder = element("Art", "folder");
    root->addChildElementPrimitive(folder);
    fileElement(folder, "icon", art / "icon.png");
    // This element's file is a folder, which is copied with its contents, hence "sounds/ding.aiff"
    // below.
    auto sounds = fileElement(folder, "sounds", art / "sounds");
    fileElement(sounds, "deep", art / "deep.txt");  // a grandchild: not copied
    folder->addChildElementPrimitive(element("no file", "class"));
    // An id that matches no element, like the child without a file above, is passed over without a
    // posting.
    target->copyIntoResourcesForEditing()->append(Variant("no-such-id"));
    target->copyIntoResourcesForEditing()->append(Variant(folder->id()));

    compiler->compile(target, true);
    EXPECT_TRUE(doc->postings.empty());
    EXPECT_EQ(tree(product / "Resources"), (Tree{"Info.plist", "icon.png", "sounds/", "sounds/ding.aiff"}));
}

TEST_F(ProductLayout, FrameworksAreCopiedWhenBothProjectAndTargetChooseThem)
{
    const fs::path bundles = scratch.path / "My Frameworks";
    for (const char* name : {"Both", "ProjectOnly", "TargetOnly"}) {
        const std::string bundle = std::string(name) + ".framework";
        // All three bundles exist on disk, so one absent from the product was left out by choice
        // and not for want of a source.
        writeFile(bundles / bundle / "Headers" / (std::string(name) + ".h"), "");
        auto framework = std::make_shared<Document>();
        auto frameworkRoot = framework->newElement();
        frameworkRoot->setAttributeValuePrimitive("name", Variant(name));
        frameworkRoot->setAttributeValuePrimitive("frameworkPath", Variant(VornDocCore::shellPath(bundles / bundle)));
        framework->addChildElementPrimitive(frameworkRoot);
        VornDocCore::frameworks->append(Variant(framework));
    }
    VornDocCore::frameworks->append(Variant(std::make_shared<Document>()));  // no root
    // Choices are written in the same shellPath form as frameworkPath above; the space in "My
    // Frameworks" makes that form matter.
    auto path = [&](const char* bundle) { return Variant(VornDocCore::shellPath(bundles / bundle)); };
    root->includedFrameworksForEditing()->append(path("Both.framework"));
    root->includedFrameworksForEditing()->append(path("ProjectOnly.framework"));
    target->copyInFrameworksForEditing()->append(path("Both.framework"));
    target->copyInFrameworksForEditing()->append(path("TargetOnly.framework"));

    compiler->compile(target, true);
    EXPECT_TRUE(doc->postings.empty());
    // ProjectOnly lacks the target's choice and TargetOnly the project's, which leaves Both.
    EXPECT_EQ(tree(product / "Frameworks"), (Tree{"Both.framework/", "Both.framework/Headers/",
                                                  "Both.framework/Headers/Both.h"}));
}

}  // namespace
} }  // namespace
