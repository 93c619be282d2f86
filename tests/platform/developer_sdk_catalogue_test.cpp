// The Developer folder the build lays out, read the way start-up reads it: the three
// folders of SDK folders, then the SDK's framework bundles with GNUstep's headers.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/framework_catalogue.h"
#include "document/sdk_catalogue.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"
#include "platform/developer_root.h"
#include "tests/document/recording_notifier.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using vorn::Variant;

namespace {

using vorn_test::RecordingNotifier;

// The Developer root and both catalogues are shared by the whole process, so each test starts by
// pointing the root at the built folder and emptying the catalogues, and ends by undoing that.
// TearDown also runs after a failed ASSERT, so nothing read here reaches the next test.
class DeveloperSdkCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        vorn::setDeveloperRoot(VORN_BUILT_DEVELOPER_FOLDER);
        VornDocCore::resetSDKCatalogue();
        VornDocCore::resetFrameworkCatalogue();
        VornDocCore::installFrameworkCatalogue();
    }
    void TearDown() override
    {
        VornDocCore::resetSDKCatalogue();
        VornDocCore::resetFrameworkCatalogue();
        vorn::setDeveloperRoot({});
    }
};

// Gives "" when the element has no superclass and "?" when the first entry is not a
// superClassAssociation. Neither equals a class name, so a failed comparison shows which of the
// two happened.
std::string firstSuperName(const VornDocCore::ElementPtr& e)
{
    auto supers = e->supersForEditing();
    if (supers->count() == 0) return "";
    auto link = supers->item(0).as<VornDocCore::superClassAssociation>();
    return link ? link->value.toString() : "?";
}

}  // namespace

TEST_F(DeveloperSdkCatalogue, TheThreeSdkFoldersGiveTheGnustepSdkWithoutAnyMessage)
{
    RecordingNotifier notifier;
    // The second pass reads the same folders again and must add nothing: the count below stays 1,
    // not 2. The two iOS folders are laid out empty, so they must add neither an SDK nor a
    // message.
    for (int pass = 0; pass < 2; ++pass)
        for (const fs::path& folder : vorn::sdkFolders()) VornDocCore::loadSDKInformation(vorn::FileItem(folder));
    EXPECT_TRUE(notifier.messages.empty()) << ::testing::PrintToString(notifier.messages);
    ASSERT_EQ(VornDocCore::SDKes->count(), 1);
    auto sdk = VornDocCore::getSDKWithAttValue("CanonicalName", "macosx10.6");
    ASSERT_TRUE(sdk);
    EXPECT_EQ(sdk->value(Variant("DisplayName")).toString(), "Mac OS X 10.6 (GNUstep)");
    EXPECT_EQ(sdk->value(Variant("path")).toString(),
              VornDocCore::shellPath(vorn::developerRoot() / "SDKs" / "MacOSX10.6.sdk"));
}

TEST_F(DeveloperSdkCatalogue, TheSdkLoadsItsThreeBundlesWithGnustepsClasses)
{
    RecordingNotifier notifier;
    const fs::path sdk = vorn::developerRoot() / "SDKs" / "MacOSX10.6.sdk";
    VornDocCore::loadAFrameworkOrSDK(vorn::FileItem(sdk), nullptr);
    EXPECT_TRUE(notifier.messages.empty()) << ::testing::PrintToString(notifier.messages);
    ASSERT_EQ(VornDocCore::frameworks->count(), 3);
    // The catalogue is expected in this alphabetical order, whatever order the bundles are read
    // in. documents is filled with the same positions, so 0 is AppKit, 1 is Cocoa and 2 is
    // Foundation in the table below.
    const std::vector<std::string> names = {"AppKit", "Cocoa", "Foundation"};
    std::vector<std::shared_ptr<VornDocCore::Document>> documents;
    for (std::int32_t i = 0; i < 3; ++i) {
        auto doc = VornDocCore::frameworks->item(i).as<VornDocCore::Document>();
        ASSERT_TRUE(doc && doc->root());
        const std::string& name = names[static_cast<std::size_t>(i)];
        EXPECT_EQ(doc->root()->name(), name);
        EXPECT_EQ(doc->root()->attributeValue("frameworkType").toString(), "ObjC");
        EXPECT_EQ(doc->root()->attributeValue("frameworkPath").toString(),
                  VornDocCore::shellPath(sdk / "System" / "Library" / "Frameworks" / (name + ".framework")));
        documents.push_back(doc);
    }
    struct Expect {
        std::size_t framework;
        const char* id;
        const char* superName;
    };
    // Each class is looked up by "_fw_" and its name in the framework that declares it: {0,
    // "_fw_NSButton", "NSControl"} asks AppKit's document for NSButton and expects NSControl as
    // its first superclass. A new row must use the positions in names.
    for (const Expect& e : std::vector<Expect>{{2, "_fw_NSString", "NSObject"},
                                               {2, "_fw_NSMutableDictionary", "NSDictionary"},
                                               {0, "_fw_NSWindow", "NSResponder"},
                                               {0, "_fw_NSButton", "NSControl"}}) {
        auto element = documents[e.framework]->getElementByID(e.id);
        ASSERT_TRUE(element) << e.id;
        EXPECT_EQ(element->type(), "class") << e.id;
        EXPECT_EQ(firstSuperName(element), e.superName) << e.id;
    }
}
} }  // namespace
